/*
 * Tests EditorLink, which ties one editor to a shared UpdateChecker. The tests use EditorStandIn,
 * whose three link callbacks count refreshes and collect alert versions and message texts.
 * LinkFixture gives every test fresh settings, a FakeFeed whose text each test sets, and one
 * checker on the test key. manualCheck starts a check through the link, then waits for its job and
 * its messages. The tests set automatic checks against manual ones, one editor against several,
 * and a check already running against a new one. The expectations treat 1.0.2 as the running
 * version.
 */
#include "FeedFixtures.h"
#include "ModalAlerts.h"
#include "online/EditorLink.h"
#include "online/UpdateTexts.h"

#include "JucePrinters.h"

#include <gtest/gtest.h>

using namespace tarn::online;
using namespace solvane::test;

namespace
{
// A stand-in for the editor: records what its link asks it to do.
struct EditorStandIn
{
    explicit EditorStandIn (UpdateChecker& checker)
        : link (checker)
    {
        link.onUpdateState = [this] { ++refreshes; };
        link.onShowUpdate = [this] (const UpdateInfo& info) { alerts.add (info.latest); };
        link.onMessage = [this] (const juce::String& text) { messages.add (text); };
    }

    EditorLink link;
    int refreshes = 0;
    juce::StringArray alerts, messages;
};

struct LinkFixture : public ::testing::Test
{
    FreshSettings settings;
    FakeFeed feed;
    UpdateChecker checker { feed.fetcher(), testPublicKey() };

    void manualCheck (EditorStandIn& editor)
    {
        ASSERT_TRUE (editor.link.checkNow());
        waitForJobs();
    }
};
} // namespace

TEST_F (LinkFixture, AnAutomaticCheckOnlyRefreshesAManualOneOpensTheAlert)
{
    feed.text = signedFeed (feedJson ("1.0.3"));
    EditorStandIn editor (checker);

    // opened() starts the automatic check. It refreshes the state but raises no alert, even though
    // an update exists.
    editor.link.opened();
    waitForJobs();
    EXPECT_EQ (editor.refreshes, 1);
    EXPECT_TRUE (editor.alerts.isEmpty());
    EXPECT_EQ (computeStatusBadge (checker), "UPDATE 1.0.3");

    // Checking the same feed manually now opens the alert and refreshes a second time. No message
    // is sent, because the alert itself reports the result.
    manualCheck (editor);
    EXPECT_EQ (editor.refreshes, 2);
    EXPECT_EQ (editor.alerts, juce::StringArray ({ "1.0.3" }));
    EXPECT_TRUE (editor.messages.isEmpty());
}

TEST_F (LinkFixture, AManualCheckReportsUpToDateOrFailure)
{
    EditorStandIn editor (checker);

    feed.text = signedFeed (feedJson ("1.0.2"));
    manualCheck (editor);
    // An empty feed text makes the fetch fail. The second manual check therefore reports the
    // failure text, and the badge stays empty.
    feed.text = {};
    manualCheck (editor);

    EXPECT_EQ (editor.messages, juce::StringArray ("You're up to date: SOLVANE 1.0.2 is the latest version.",
                                                   updateFailedText()));
    EXPECT_TRUE (editor.alerts.isEmpty());
    EXPECT_EQ (computeStatusBadge (checker), juce::String());
}

TEST_F (LinkFixture, ACriticalUpdateAlertsOnceWhicheverCheckFindsItFirst)
{
    feed.text = signedFeed (feedJson ("1.0.3", "https://tarndsp.com/a", true));
    EditorStandIn editor (checker);

    // Checks started on the checker itself are automatic. A critical update still raises an alert,
    // but only once across the three runs, while every run refreshes.
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE (checker.checkNow());
        waitForJobs();
    }

    EXPECT_EQ (editor.alerts, juce::StringArray ({ "1.0.3" }));
    EXPECT_EQ (editor.refreshes, 3);

    // A manual check raises the alert again, so the once-only rule applies only to automatic
    // checks.
    manualCheck (editor);
    EXPECT_EQ (editor.alerts, juce::StringArray ({ "1.0.3", "1.0.3" }));
}

TEST_F (LinkFixture, TwoEditorsBothRefreshButOnlyTheAskingOneHearsTheResult)
{
    feed.text = signedFeed (feedJson ("1.0.2"));
    EditorStandIn asking (checker), other (checker);

    // Every link refreshes when the checker changes, but only the link that started the check gets
    // its result message.
    manualCheck (asking);
    EXPECT_EQ (asking.refreshes, 1);
    EXPECT_EQ (other.refreshes, 1);
    EXPECT_EQ (asking.messages.size(), 1);
    EXPECT_TRUE (other.messages.isEmpty());
}

TEST_F (LinkFixture, ANewEditorNeverTakesAnEarlierCheckAsItsOwn)
{
    feed.text = signedFeed (feedJson ("1.0.2"));
    EditorStandIn first (checker);
    first.link.checkNow();
    waitForJobs();

    // A run on the checker plus a change message imitates a check that no link started. The second
    // editor is built after that message is posted, and it must neither refresh nor report the
    // result.
    checker.run (true);
    checker.sendChangeMessage();
    EditorStandIn second (checker);
    runMessages();

    EXPECT_EQ (first.refreshes, 2);
    EXPECT_EQ (second.refreshes, 0);
    EXPECT_TRUE (second.messages.isEmpty());
}

TEST_F (LinkFixture, EmptyCallbacksAndAStillRunningCheck)
{
    std::atomic<bool> release { false };
    // This fetcher blocks until release is set, so the first check is still running when the
    // second one is tried.
    UpdateChecker slow ([&] (const juce::URL&, const juce::String&, int)
                        {
                            while (! release)
                                juce::Thread::sleep (2);
                            return juce::String();
                        },
                        testPublicKey());
    EditorLink bare (slow);
    EditorStandIn editor (slow);

    EXPECT_TRUE (bare.checkNow());
    EXPECT_FALSE (editor.link.checkNow());
    release = true;
    waitForJobs();

    EXPECT_EQ (editor.messages, juce::StringArray (updateFailedText()));
}
