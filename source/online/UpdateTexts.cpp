/*
 * Builds the update feature's user-facing strings from productName, the running version and the
 * feed's UpdateInfo. The badge text and its test share one prefix constant, so they match.
 */
#include "UpdateTexts.h"

#include "UpdateChecker.h"

namespace tarn::online
{
namespace
{
constexpr const char* badgePrefix = "UPDATE";
} // namespace

juce::String statusBadgeText (bool updateAvailable, const juce::String& latest)
{
    if (! updateAvailable || latest.isEmpty())
        return {};

    return juce::String (badgePrefix) + " " + latest;
}

bool isUpdateBadge (const juce::String& badgeText)
{
    // Only the prefix shared with statusBadgeText is compared; whatever follows it does not
    // matter.
    return badgeText.startsWith (badgePrefix);
}

juce::String upToDateText()
{
    return juce::String ("You're up to date: ") + productName + " " + UpdateChecker::runningVersion()
           + " is the latest version.";
}

juce::String updateFailedText()
{
    return "Could not check for updates. Check the connection and try again later.";
}

// Any other state, including idle (0), gives the failure text.
juce::String updateResultMessage (int state)
{
    if (state == UpdateChecker::upToDate)
        return upToDateText();

    if (state == UpdateChecker::updateAvailable)
        return {};

    return updateFailedText();
}

juce::String updateAlertTitle()
{
    return "Update available";
}

juce::String updateAlertText (const UpdateInfo& info)
{
    // The release date appears in parentheses only when the feed gave one. Each note follows on
    // its own line after a fixed prefix.
    auto text = juce::String (productName) + " " + info.latest;

    if (info.released.isNotEmpty())
        text << " (" << info.released << ")";

    text << " is available.";

    for (const auto& note : info.notes)
        text << "\n" << juce::String::fromUTF8 ("\xc2\xb7 ") << note;

    return text;
}
} // namespace tarn::online
