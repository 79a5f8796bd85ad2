/*
 * Tests UpdateChecker against a FakeFeed that serves signed feed text, with fresh settings per
 * test and a clock the fixture moves by setting now. The tests cover the once-a-day rule for
 * automatic checks, how failures and throttled runs leave state, and version comparison. They also
 * cover the feed address setting, once-only critical alerts, and the background paths checkIfDue
 * and checkNow. The last test destroys a checker while its check is still running.
 */
#include "FeedFixtures.h"
#include "ModalAlerts.h"
#include "framework/Settings.h"
#include "framework/SettingsValues.h"
#include "online/UpdateChecker.h"
#include "online/Versions.h"

#include "JucePrinters.h"

#include <gtest/gtest.h>

using namespace tarn::online;
using namespace solvane::test;

namespace
{
constexpr juce::int64 hour = 60 * 60 * 1000;
constexpr juce::int64 day = 24 * hour;
// A fixed start time in milliseconds, so the daily-rule arithmetic below never depends on the real
// clock.
constexpr juce::int64 start = 1'800'000'000'000;

// Members are built in declaration order, so settings and feed exist before checker takes the
// feed's fetcher; checker reads time through the lambda, so assigning now moves its clock.
struct CheckerFixture : public ::testing::Test
{
    FreshSettings settings;
    FakeFeed feed;
    juce::int64 now = start;
    UpdateChecker checker { feed.fetcher(), testPublicKey(), [this] { return now; } };
};
} // namespace

TEST_F (CheckerFixture, TheDailyRuleCountsEveryAttemptAndOnlyManualChecksSkipIt)
{
    feed.text = signedFeed (feedJson ("1.0.3"));

    struct Step
    {
        const char* what;
        juce::int64 at;
        bool forced;
        int requestsAfter;
    };

    // Traced: 23 hours after the first automatic run is less than a day, so no request. A manual
    // run always fetches. The last row comes a day after the forced check at 47 hours, which shows
    // forced checks also restart the day.
    const Step steps[] = {
        { "first automatic check", start, false, 1 },
        { "23 hours later", start + 23 * hour, false, 1 },
        { "a manual check any time", start + 23 * hour, true, 2 },
        { "24 hours after the manual one", start + 47 * hour, true, 3 },
        { "24 hours after the last attempt", start + 47 * hour + day, false, 4 },
    };

    for (const auto& step : steps)
    {
        now = step.at;
        checker.run (step.forced);
        EXPECT_EQ (feed.requests.load(), step.requestsAfter) << step.what;
    }

    // The stored time is that of the last attempt, start + 47 h + 1 day.
    EXPECT_EQ (tarn::settings::getLastUpdateCheck(), start + 47 * hour + day);
}

TEST_F (CheckerFixture, AFailedRequestCountsAsTheDaysCheckAndAThrottledRunChangesNothing)
{
    // Empty feed text makes the fetch fail; the attempt's time is still stored as the last check.
    feed.text = "";
    EXPECT_FALSE (checker.run (false));
    EXPECT_EQ (checker.getState(), UpdateChecker::failed);
    EXPECT_EQ (tarn::settings::getLastUpdateCheck(), start);

    feed.text = signedFeed (feedJson ("1.0.3"));
    // Two hours later is within the day, so the run makes no request and leaves the failed state
    // as it was.
    now = start + 2 * hour;
    EXPECT_FALSE (checker.run (false));
    EXPECT_EQ (checker.getState(), UpdateChecker::failed);
    EXPECT_EQ (feed.requests.load(), 1);
}

TEST_F (CheckerFixture, ALastCheckInTheFutureHoldsAutomaticChecksUntilItIsADayPast)
{
    feed.text = signedFeed (feedJson ("1.0.3"));
    // A stored last check ten days ahead holds automatic runs until a full day after that stored
    // time, not after now.
    tarn::settings::setLastUpdateCheck (start + 10 * day);

    checker.run (false);
    now = start + 10 * day + 23 * hour;
    checker.run (false);
    EXPECT_EQ (feed.requests.load(), 0);

    now = start + 11 * day;
    checker.run (false);
    EXPECT_EQ (feed.requests.load(), 1);
}

TEST_F (CheckerFixture, VersionsDecideTheStateAndAFailureKeepsTheEarlierResult)
{
    // 1.0.2 gives upToDate with no latest version recorded.
    feed.text = signedFeed (feedJson ("1.0.2"));
    EXPECT_FALSE (checker.run (true));
    EXPECT_EQ (checker.getState(), UpdateChecker::upToDate);
    EXPECT_EQ (checker.getInfo().latest, juce::String());

    feed.text = signedFeed (feedJson ("1.1", "https://tarndsp.com/get/linux.tar.gz"));
    EXPECT_TRUE (checker.run (true));
    EXPECT_EQ (checker.getState(), UpdateChecker::updateAvailable);
    EXPECT_EQ (checker.getInfo().latest, "1.1");
    EXPECT_EQ (checker.getInfo().download, "https://tarndsp.com/get/linux.tar.gz");
    EXPECT_EQ (checker.getInfo().notes, juce::StringArray ({ "Smoother drive", "Faster presets" }));
    EXPECT_EQ (checker.getInfo().released, "2026-12-01");

    // An unreadable feed sets failed but keeps the earlier 1.1 info, so isUpdateAvailable stays
    // true.
    feed.text = "not a feed";
    EXPECT_TRUE (checker.run (true));
    EXPECT_EQ (checker.getState(), UpdateChecker::failed);
    EXPECT_TRUE (checker.isUpdateAvailable());
    EXPECT_EQ (checker.getInfo().latest, "1.1");
}

TEST (CompareVersions, ComparesPartByPartAsNumbers)
{
    // Parts compare as numbers, so 10 beats 2 and trailing zero parts don't count; surrounding
    // spaces are ignored, "" equals "0.0", and "x" is below "1".
    const std::tuple<const char*, const char*, int> cases[] = {
        { "1.0.10", "1.0.2", 1 }, { "1.0.2", "1.0.2", 0 }, { "1.0.2.0", "1.0.2", 0 },
        { "1.0.1", "1.0.2", -1 }, { " 1.1 ", "1.0.9", 1 }, { "2", "1.9.9", 1 },
        { "1..3", "1.0.2", 1 }, { "1.0.3beta", "1.0.2", 1 }, { "", "0.0", 0 }, { "x", "1", -1 },
    };

    for (const auto& [a, b, expected] : cases)
        EXPECT_EQ (compareVersions (a, b), expected) << a << " vs " << b;
}

TEST (UpdateCheckerSettings, TheFeedAddressComesFromTheSettingWhenPresentEvenEmpty)
{
    FreshSettings settings;
    // With no stored setting the built-in address is used; a stored empty string gives an empty
    // URL instead of the default.
    EXPECT_EQ (updateFeedUrl().toString (false), "https://tarndsp.com/updates/solvane.json");

    tarn::settings::storeValue (tarn::settings::keys::updateUrl, "");
    EXPECT_EQ (updateFeedUrl().toString (false), juce::String());

    tarn::settings::storeValue (tarn::settings::keys::updateUrl, "https://127.0.0.1:9/feed.json");
    EXPECT_EQ (updateFeedUrl().toString (false), "https://127.0.0.1:9/feed.json");
}

TEST_F (CheckerFixture, ACriticalUpdateIsAlertedOncePerVersionAndUser)
{
    feed.text = signedFeed (feedJson ("1.0.3", "https://tarndsp.com/a", true));
    checker.run (true);
    // The second call is false because the alert for this version has been shown.
    EXPECT_TRUE (checker.shouldShowCriticalUpdate());
    EXPECT_FALSE (checker.shouldShowCriticalUpdate());

    // A second checker sharing the same settings doesn't alert for 1.0.3 again.
    UpdateChecker another (feed.fetcher(), testPublicKey());
    another.run (true);
    EXPECT_FALSE (another.shouldShowCriticalUpdate());

    feed.text = signedFeed (feedJson ("1.0.4", "https://tarndsp.com/a", true));
    checker.run (true);
    EXPECT_TRUE (checker.shouldShowCriticalUpdate());

    // A newer version that isn't critical raises no alert.
    feed.text = signedFeed (feedJson ("1.0.5"));
    checker.run (true);
    EXPECT_FALSE (checker.shouldShowCriticalUpdate());
}

TEST_F (CheckerFixture, TheFirstAutomaticCallDecidesWhateverTheSettingSaysLater)
{
    feed.text = signedFeed (feedJson ("1.0.3"));
    // The first checkIfDue runs with checking off, and turning the setting on afterwards doesn't
    // start a check for this checker.
    UpdateChecker::setCheckForUpdates (false);
    checker.checkIfDue();
    waitForJobs();

    UpdateChecker::setCheckForUpdates (true);
    checker.checkIfDue();
    waitForJobs();
    EXPECT_EQ (feed.requests.load(), 0);
    EXPECT_EQ (checker.getState(), UpdateChecker::idle);

    UpdateChecker fresh (feed.fetcher(), testPublicKey());
    fresh.checkIfDue();
    // Three checkIfDue calls on a fresh checker lead to a single request.
    fresh.checkIfDue();
    waitForJobs();
    fresh.checkIfDue();
    waitForJobs();
    EXPECT_EQ (feed.requests.load(), 1);
    EXPECT_EQ (fresh.getState(), UpdateChecker::updateAvailable);
}

TEST_F (CheckerFixture, AManualCheckIsRefusedWhileOneRunsAndAnnouncedOnTheMessageThread)
{
    std::atomic<bool> release { false };
    std::atomic<int> requests { 0 };
    // The fetcher blocks until release is set, so the first checkNow is still running when the
    // second is tried.
    UpdateChecker slow ([&] (const juce::URL&, const juce::String&, int)
                        {
                            ++requests;
                            while (! release)
                                juce::Thread::sleep (2);
                            return signedFeed (feedJson ("1.0.3"));
                        },
                        testPublicKey());

    struct Counter : public juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            ++changes;
        }

        int changes = 0;
        bool onMessageThread = false;
    } counter;

    slow.addChangeListener (&counter);
    EXPECT_TRUE (slow.checkNow());
    EXPECT_FALSE (slow.checkNow());
    release = true;
    waitForJobs();

    // One announcement per finished check, delivered on the message thread.
    EXPECT_EQ (counter.changes, 1);
    EXPECT_TRUE (counter.onMessageThread);
    EXPECT_TRUE (slow.checkNow());
    waitForJobs();
    EXPECT_EQ (requests.load(), 2);
    EXPECT_EQ (counter.changes, 2);
    slow.removeChangeListener (&counter);
}

TEST (UpdateCheckerLifetime, AGoingCheckerWaitsForItsCheckAndDropsItsLateAnnouncement)
{
    FreshSettings settings;
    std::atomic<bool> finished { false };

    {
        UpdateChecker checker ([&] (const juce::URL&, const juce::String&, int)
                               {
                                   // The 200 ms fetch outlives the 20 ms wait, so the checker is
                                   // destroyed mid-check.
                                   juce::Thread::sleep (200);
                                   finished = true;
                                   return juce::String();
                               },
                               testPublicKey());
        ASSERT_TRUE (checker.checkNow());
        juce::Thread::sleep (20);
    }

    // finished is already true, so destroying the checker waited for its check to end.
    EXPECT_TRUE (finished.load());
    // Delivers any queued messages after the checker is gone.
    runMessages (50);
}
