/*
 * Tests the about card and what feeds it: the product record from aboutInfo, the version and
 * update rows the card derives from it, the manual-check key's states, the layout and painting,
 * and which addresses reach the opener. Most tests build the card through cardWith at its standard
 * size, click its keys, and run the message loop for ten milliseconds so the posted clicks are
 * handled. PendingCheck stands in for the editor's check routine and keeps the completion, so the
 * test decides when a result arrives. The last tests put a real UpdateChecker on a fake feed
 * behind an EditorLink and follow a check from the key to the row.
 */
#include <browser/AboutCard.h>
#include <browser/AboutInformation.h>
#include <browser/UserManual.h>
#include <online/EditorLink.h>

#include "FakeOpener.h"
#include "FeedFixtures.h"
#include "ImageChecks.h"
#include "JucePrinters.h"
#include "ModalAlerts.h"

#include <gtest/gtest.h>

namespace
{
using tarn::AboutCard;
using tarn::AboutInfo;
using tarn::AboutUpdate;
namespace palette = tarn::palette;

// fromUTF8 reads the escaped bytes as UTF-8, so the expected row texts are built the same way the
// card's are, whatever the compiler's narrow-string encoding is.
const juce::String dot = juce::String::fromUTF8 (" \xc2\xb7 ");

// The product's own record with a fixed update state and no manual routine, so a manual key click
// falls back to opening manualUrl through the opener.
AboutInfo infoWith (AboutUpdate state)
{
    auto info = vandrel::ui::aboutInfo();
    // The state is captured by value, and the card gets that same state each time it asks for it.
    info.update = [state] { return state; };
    info.openManual = {};
    return info;
}

// The card's own size constants are used because the layout depends on size: rowsTop is 117 at
// this size but 52 on a card 200 high.
std::unique_ptr<AboutCard> cardWith (AboutInfo info)
{
    auto card = std::make_unique<AboutCard> (std::move (info));
    card->setSize (AboutCard::cardWidth, AboutCard::cardHeight);
    return card;
}

// A manual check whose result the test hands over when it likes.
struct PendingCheck
{
    // Counts the calls to checkNow, so a test can show that a click on the disabled key starts
    // nothing.
    int starts = 0;
    // The completion from the latest call; it stays null until the card has started a check.
    std::function<void (const juce::String&)> done;

    void attach (AboutInfo& info)
    {
        // Captures this, so the PendingCheck must outlive the card; every test declares it before
        // the card, so it is destroyed after the card.
        info.checkNow = [this] (std::function<void (const juce::String&)> completion)
        {
            ++starts;
            done = std::move (completion);
        };
    }
};
} // namespace

TEST (AboutInformation, TheProductsRecord)
{
    const auto info = vandrel::ui::aboutInfo();
    EXPECT_EQ (info.productName, "SOLVANE");
    EXPECT_EQ (info.tagline, "CHARACTER PREAMP");
    EXPECT_EQ (info.version, "1.0.2");
    EXPECT_EQ (info.build, 24);
    EXPECT_EQ (info.websiteUrl, "https://tarndsp.com");
    EXPECT_EQ (info.manualUrl, "https://tarndsp.com/solvane/manual");
    EXPECT_EQ (info.accent, palette::orange);
    ASSERT_NE (info.wordmark, nullptr);
    ASSERT_NE (info.nameDrawable, nullptr);
    // The name drawable exists but has empty bounds, so it draws nothing.
    EXPECT_TRUE (info.nameDrawable->getDrawableBounds().isEmpty());
    EXPECT_TRUE (info.update != nullptr);
    EXPECT_TRUE (info.openManual != nullptr);
    EXPECT_TRUE (info.checkNow == nullptr); // the editor's to fill
}

TEST (AboutCard, VersionRowWithAndWithoutBuild)
{
    auto card = cardWith (vandrel::ui::aboutInfo());
    ASSERT_EQ (card->getRows().size(), 2u);
    EXPECT_EQ (card->getRows()[0].label, "Version");
    // With build 24 the row reads version, the build in parentheses, the separator, then 64-bit;
    // with build 0 the parenthesised part is dropped.
    EXPECT_EQ (card->getRows()[0].value, "1.0.2 (build 24)" + dot + "64-bit");

    auto info = vandrel::ui::aboutInfo();
    info.build = 0;
    EXPECT_EQ (cardWith (std::move (info))->getRows()[0].value, "1.0.2" + dot + "64-bit");
}

TEST (AboutCard, UpdateRowForEachState)
{
    const struct
    {
        AboutUpdate state;
        const char* message; // the last manual check's result
        const char* shown;
        bool highlighted;
    } cases[] {
        { { AboutUpdate::notChecked, {} }, "", "Not checked", false },
        { { AboutUpdate::notChecked, {} }, "No answer from the server.", "No answer from the server.", false },
        { { AboutUpdate::upToDate, {} }, "You're up to date.", "Up to date", false },
        { { AboutUpdate::available, "1.0.3" }, "", "Version 1.0.3 available", true },
        { { AboutUpdate::failed, {} }, "Could not reach the server.", "Could not check", false },
    };

    // These cases show how the state and the last message combine: for notChecked the row shows
    // the message once a manual check has run, while upToDate and failed show the card's own
    // wording whatever the message says.
    for (const auto& c : cases)
    {
        auto info = infoWith (c.state);
        PendingCheck check;
        check.attach (info);
        auto card = cardWith (std::move (info));

        // An empty message means no manual check is made, so the row comes from the state alone.
        // Otherwise the key is clicked, the loop is run so the posted click reaches checkNow, and
        // the message is delivered.
        if (juce::String (c.message).isNotEmpty())
        {
            card->getCheckKey().triggerClick();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            ASSERT_TRUE (check.done != nullptr);
            check.done (c.message);
        }

        // Row 0 is the version row and row 1 the update row.
        const auto& row = card->getRows()[1];
        EXPECT_EQ (row.label, "Updates");
        EXPECT_EQ (row.value, c.shown) << c.shown;
        EXPECT_EQ (row.highlighted, c.highlighted) << c.shown;
    }
}

TEST (AboutCard, AManualCheckShowsCheckingAndDisablesItsKeyUntilItsResult)
{
    auto info = infoWith ({ AboutUpdate::available, "1.0.3" });
    PendingCheck check;
    check.attach (info);
    auto card = cardWith (std::move (info));
    EXPECT_TRUE (card->getCheckKey().isEnabled());

    card->getCheckKey().triggerClick();
    // triggerClick only posts the click, and the dispatch loop delivers it to the card.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (check.starts, 1);
    EXPECT_EQ (card->getRows()[1].value, "Checking...");
    EXPECT_FALSE (card->getRows()[1].highlighted);
    EXPECT_FALSE (card->getCheckKey().isEnabled());

    card->getCheckKey().triggerClick(); // disabled: nothing starts
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (check.starts, 1);

    // The completion is called directly, outside the loop. The row and the key's enabled state
    // change at once, with no message run in between.
    check.done ("Version 1.0.3 is available.");
    EXPECT_EQ (card->getRows()[1].value, "Version 1.0.3 available");
    EXPECT_TRUE (card->getCheckKey().isEnabled());
}

// The kept completion is called after the card is destroyed. The test passes if nothing crashes.
TEST (AboutCard, AResultAfterTheCardIsGoneIsDropped)
{
    auto info = infoWith ({});
    PendingCheck check;
    check.attach (info);
    auto card = cardWith (std::move (info));
    card->getCheckKey().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    card.reset();
    ASSERT_TRUE (check.done != nullptr);
    check.done ("You're up to date.");
}

TEST (AboutCard, WithoutCallbacksTheKeysDoNothing)
{
    // The opener is in place before any click, so any address the keys sent would show up in
    // callsSoFar.
    solvane::test::FakeOpener opener;
    AboutInfo info;
    info.version = "1.0.2";
    // A default AboutInfo with only its version set has no update, checkNow or openManual routine.
    auto card = cardWith (std::move (info));

    EXPECT_EQ (card->getRows()[1].value, "Not checked");
    card->getCheckKey().triggerClick();
    card->getManualKey().triggerClick();
    card->getSiteKey().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (card->getRows()[1].value, "Not checked");
    EXPECT_TRUE (opener.callsSoFar().isEmpty());
}

TEST (AboutCard, KeysAndRowsAreLaidOutUnderEachOther)
{
    auto card = cardWith (vandrel::ui::aboutInfo());
    // On the full-size card the rows start 117 from the top, and the three keys sit in a row at y
    // 217, each 10 to the right of the one before.
    EXPECT_EQ (card->rowsTop(), 117);

    auto& check = card->getCheckKey();
    auto& manual = card->getManualKey();
    auto& site = card->getSiteKey();
    EXPECT_EQ (check.getPosition(), juce::Point<int> (380, 217));
    EXPECT_EQ (manual.getPosition(), juce::Point<int> (check.getRight() + 10, 217));
    EXPECT_EQ (site.getPosition(), juce::Point<int> (manual.getRight() + 10, 217));
    EXPECT_EQ (check.getHeight(), 36);
    EXPECT_EQ (site.getButtonText(), "TARNDSP.COM");
    EXPECT_EQ (site.getTooltip(), "Open tarndsp.com in your browser");
    EXPECT_EQ (check.getTooltip(), "Look for a newer version now");
    EXPECT_EQ (manual.getTooltip(), "Open the user manual");
    EXPECT_GT (check.getWidth(), manual.getWidth());

    // A short card keeps the rows 52 from the top.
    card->setSize (960, 200);
    EXPECT_EQ (card->rowsTop(), 52);
    // The check key sits 72 + 28 below the rows' top: at y 152 on this short card.
    EXPECT_EQ (check.getY(), 52 + 72 + 28);

    // A narrow one gives the rows no width, and still paints its left column: the same
    // pixels as the full card there (short of its own rounded right edge), name included.
    const auto wide = solvane::test::paintComponent (*cardWith (vandrel::ui::aboutInfo()));
    card->setSize (300, 420);
    const auto narrow = solvane::test::paintComponent (*card);
    ASSERT_EQ (narrow.getBounds(), juce::Rectangle<int> (300, 420));
    EXPECT_TRUE (solvane::test::sameImage (narrow.getClippedImage ({ 0, 0, 284, 420 }),
                                           wide.getClippedImage ({ 0, 0, 284, 420 })));
    EXPECT_GT (solvane::test::brightPixels (narrow, { 36, 150, 248, 150 }), 1000) << "the wordmark and name";
}

TEST (AboutCard, KeyTextReadsOnItsAccent)
{
    EXPECT_EQ (AboutCard::textOnAccent (palette::orange), palette::navyDeepWarm);
    // The orange accent gets the deep navy text, and a dark accent gets white text.
    EXPECT_EQ (AboutCard::textOnAccent (juce::Colour (0xff203040)), juce::Colours::white);

    // Painted: the accent key's middle row holds dark text on orange.
    auto card = cardWith (vandrel::ui::aboutInfo());
    const auto image = solvane::test::paintComponent (*card);
    const auto key = card->getCheckKey().getBounds();
    // Four pixels in from the key's left edge at its middle height is fill, not lettering, so it
    // holds the accent itself.
    EXPECT_EQ (image.getPixelAt (key.getX() + 4, key.getCentreY()), palette::orange);
}

TEST (AboutCard, TheSiteAndTheManualOpenOnlyThroughTheOpener)
{
    {
        solvane::test::FakeOpener opener;
        auto card = cardWith (infoWith ({}));
        card->getSiteKey().triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        // The opener receives each address followed by a newline.
        EXPECT_EQ (opener.waitForCall(), "https://tarndsp.com\n");
    }
    {
        // Without a manual routine the card opens the manual's address itself.
        solvane::test::FakeOpener opener;
        auto card = cardWith (infoWith ({}));
        card->getManualKey().triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        EXPECT_EQ (opener.waitForCall(), "https://tarndsp.com/solvane/manual\n");
    }
    {
        // An address that is no well-formed https address never reaches the opener.
        solvane::test::FakeOpener opener;
        auto info = infoWith ({});
        // The manual address has a semicolon in its path and the site address uses http. Neither
        // reaches the opener.
        info.manualUrl = "https://tarndsp.com/manual;xcalc";
        info.websiteUrl = "http://tarndsp.com";
        auto card = cardWith (std::move (info));
        card->getManualKey().triggerClick();
        card->getSiteKey().triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        EXPECT_TRUE (opener.callsSoFar().isEmpty());
    }
}

TEST (UserManual, TheDocumentsCopyComesFirstThenTheSystemsThenTheWebPage)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto candidates = vandrel::ui::userManualCandidates();
    // The documents copy comes before the system copy, and the web page is only the fallback after
    // both.
    ASSERT_EQ (candidates.size(), 2);
    EXPECT_EQ (candidates[0], home.getChildFile ("Documents/Tarn DSP/SOLVANE/SOLVANE-User-Manual.pdf"));
    EXPECT_EQ (candidates[1], juce::File ("/usr/share/doc/solvane/SOLVANE-User-Manual.pdf"));

    const auto first = home.getChildFile ("manuals/a/SOLVANE-User-Manual.pdf");
    const auto second = home.getChildFile ("manuals/b/SOLVANE-User-Manual.pdf");
    const auto web = vandrel::ui::onlineManualAddress();

    {
        solvane::test::FakeOpener opener;
        // With neither file present the web address is opened, and the call still returns true.
        EXPECT_TRUE (vandrel::ui::openUserManualFrom ({ first, second }, web));
        EXPECT_EQ (opener.waitForCall(), web + "\n");
    }

    // Only the second file exists here, so the candidates are tried in order and the first one
    // that exists is opened.
    ASSERT_TRUE (second.create().wasOk());
    {
        solvane::test::FakeOpener opener;
        EXPECT_TRUE (vandrel::ui::openUserManualFrom ({ first, second }, web));
        EXPECT_EQ (opener.waitForCall(), second.getFullPathName() + "\n");
    }

    // Once the first file exists it is opened instead of the second.
    ASSERT_TRUE (first.create().wasOk());
    {
        solvane::test::FakeOpener opener;
        EXPECT_TRUE (vandrel::ui::openUserManualFrom ({ first, second }, web));
        EXPECT_EQ (opener.waitForCall(), first.getFullPathName() + "\n");
    }
    {
        // The real routine finds the copy in the documents folder.
        ASSERT_TRUE (candidates[0].create().wasOk());
        solvane::test::FakeOpener opener;
        vandrel::ui::openUserManual();
        EXPECT_EQ (opener.waitForCall(), candidates[0].getFullPathName() + "\n");
        // Removes the folder two levels above the manual, so later runs start without the
        // documents copy.
        candidates[0].getParentDirectory().getParentDirectory().deleteRecursively();
    }
    {
        solvane::test::FakeOpener opener;
        // With no candidates and a web address that is not https, the call returns false and opens
        // nothing.
        EXPECT_FALSE (vandrel::ui::openUserManualFrom ({}, "javascript:alert(1)"));
        EXPECT_TRUE (opener.callsSoFar().isEmpty());
    }

    // Removes both test files and their folders.
    home.getChildFile ("manuals").deleteRecursively();
}

namespace
{
using namespace tarn::online;
using namespace solvane::test;

// Each test gets fresh settings and a fake feed whose text it sets, plus a checker that verifies
// signatures against the test public key.
struct UpdateStateTest : ::testing::Test
{
    FreshSettings settings;
    FakeFeed feed;
    UpdateChecker checker { feed.fetcher(), testPublicKey() };

    // Sets the feed's text, runs the checker, and converts the checker's result into the state the
    // card shows.
    AboutUpdate stateAfterCheck (const juce::String& feedText)
    {
        feed.text = feedText;
        checker.run (true);
        return vandrel::ui::aboutUpdateState (checker);
    }
};
} // namespace

TEST_F (UpdateStateTest, TheCheckersResultAsTheCardShowsIt)
{
    const auto fresh = vandrel::ui::aboutUpdateState (checker);
    EXPECT_EQ (fresh.kind, AboutUpdate::notChecked);

    const auto newer = stateAfterCheck (signedFeed (feedJson ("1.0.3")));
    EXPECT_EQ (newer.kind, AboutUpdate::available);
    EXPECT_EQ (newer.version, "1.0.3");

    EXPECT_EQ (stateAfterCheck (signedFeed (feedJson ("1.0.2"))).kind, AboutUpdate::upToDate);
    EXPECT_EQ (stateAfterCheck (feedJson ("1.0.3")).kind, AboutUpdate::failed); // unsigned
    // A failed check carries no version.
    EXPECT_TRUE (stateAfterCheck (feedJson ("1.0.3")).version.isEmpty());
}

TEST_F (UpdateStateTest, AManualCheckThroughTheEditorLinkReachesTheCard)
{
    // What the editor will do: the card's check goes to the link, whose result texts go back
    // to the card's completion.
    EditorLink link (checker);
    std::function<void (const juce::String&)> pendingResult;
    juce::StringArray alerts;

    // std::exchange empties pendingResult before calling it. Each completion therefore runs at
    // most once, and a message that arrives with no check pending is dropped.
    const auto takePending = [&pendingResult] (const juce::String& text)
    {
        if (auto done = std::exchange (pendingResult, {}))
            done (text);
    };
    link.onMessage = takePending;
    // An available update completes the pending check with a text the card turns into "Version ...
    // available", and records the version as an alert.
    link.onShowUpdate = [&] (const UpdateInfo& update)
    {
        takePending ("Version " + update.latest + " is available.");
        alerts.add (update.latest);
    };

    auto info = vandrel::ui::aboutInfo();
    info.update = [this] { return vandrel::ui::aboutUpdateState (checker); };
    info.checkNow = [&] (std::function<void (const juce::String&)> done)
    {
        pendingResult = std::move (done);
        link.checkNow();
    };
    auto card = cardWith (std::move (info));
    // Each state change on the link refreshes the card, which reads the state from the checker
    // again through info.update.
    link.onUpdateState = [&card] { card->refresh(); };

    feed.text = signedFeed (feedJson ("1.0.2"));
    card->getCheckKey().triggerClick();
    // The messages deliver the click to checkNow, and waitForJobs lets the check finish before the
    // row is read.
    runMessages (10);
    waitForJobs();
    EXPECT_EQ (card->getRows()[1].value, "Up to date");
    EXPECT_TRUE (card->getCheckKey().isEnabled());

    feed.text = signedFeed (feedJson ("1.0.4"));
    card->getCheckKey().triggerClick();
    runMessages (10);
    waitForJobs();
    EXPECT_EQ (card->getRows()[1].value, "Version 1.0.4 available");
    EXPECT_TRUE (card->getRows()[1].highlighted);
    // Only the newer feed raised an alert; the up-to-date check did not.
    EXPECT_EQ (alerts, juce::StringArray ({ "1.0.4" }));
}
