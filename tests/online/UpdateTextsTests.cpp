/*
 * Tests the update texts: a badge only when an update and its version are known, the alert title
 * and body with one bulleted line per note, the manual-check message for each state number, and
 * which download links count as valid.
 */
#include "online/UpdateTexts.h"

#include "JucePrinters.h"

#include <gtest/gtest.h>

using namespace tarn::online;

TEST (UpdateTexts, BadgeShowsOnlyAKnownUpdateWithItsVersion)
{
    EXPECT_EQ (statusBadgeText (true, "1.0.3"), "UPDATE 1.0.3");
    // An empty version gives no badge even when an update is flagged.
    EXPECT_EQ (statusBadgeText (true, ""), juce::String());
    EXPECT_EQ (statusBadgeText (false, "1.0.3"), juce::String());
    EXPECT_TRUE (isUpdateBadge ("UPDATE 1.0.3"));
    EXPECT_FALSE (isUpdateBadge ("update 1.0.3"));
}

TEST (UpdateTexts, AlertListsVersionDateAndNotes)
{
    UpdateInfo info { "1.0.3", "2026-12-01", "https://tarndsp.com/a", { "Smoother drive", "Faster presets" }, false };
    const auto dot = juce::String::fromUTF8 ("\xc2\xb7 ");

    EXPECT_EQ (updateAlertTitle(), "Update available");
    EXPECT_EQ (updateAlertText (info),
               "SOLVANE 1.0.3 (2026-12-01) is available.\n" + dot + "Smoother drive\n" + dot + "Faster presets");

    // Without a date or notes, the alert shrinks to a single sentence.
    info.released = {};
    info.notes = {};
    EXPECT_EQ (updateAlertText (info), "SOLVANE 1.0.3 is available.");
}

TEST (UpdateTexts, ManualCheckResults)
{
    EXPECT_EQ (updateResultMessage (1), "You're up to date: SOLVANE 1.0.2 is the latest version.");
    EXPECT_EQ (updateResultMessage (2), juce::String());

    // States 0, 3 and 7 all get the failure message, while 2 gives none.
    for (const auto state : { 0, 3, 7 })
        EXPECT_EQ (updateResultMessage (state), "Could not check for updates. Check the connection and try again later.");
}

TEST (UpdateTexts, OnlyAWellFormedHttpsLinkIsADownload)
{
    // The table accepts only an https scheme in any letter case with a non-empty host, and rejects
    // a host containing "$(".
    const std::pair<const char*, bool> cases[] = {
        { "https://tarndsp.com/get/solvane-1.0.3.tar.gz", true },
        { "HTTPS://tarndsp.com/get", true },
        { "http://tarndsp.com/get", false },
        { "https://", false },
        { "https://x", true },
        { "https://-n$(reboot)", false },
        { "", false },
    };

    for (const auto& [link, expected] : cases)
        EXPECT_EQ (isValidUpdateUrl (UpdateInfo { "1.0.3", {}, link, {}, false }), expected) << link;
}
