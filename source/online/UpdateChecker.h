#pragma once

#include "UpdateInfo.h"

#include <juce_cryptography/juce_cryptography.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace tarn::online
{
// Finds out, once a day when an editor opens or at once when the user asks, whether a newer
// version exists: fetches the signed update feed on the background job slot, accepts it only
// when its signature verifies and it names this product, and publishes the result. Change
// messages reach listeners on the message thread. One checker serves the whole process.
class UpdateChecker : public juce::ChangeBroadcaster
{
public:
    enum State
    {
        idle = 0,
        upToDate = 1,
        updateAvailable = 2,
        failed = 3
    };

    using Fetcher = std::function<juce::String (const juce::URL&, const juce::String&, int)>;
    using Clock = std::function<juce::int64()>;

    static constexpr int fetchTimeoutMs = 5000;
    static constexpr juce::int64 checkIntervalMs = 24 * 60 * 60 * 1000;

    // The process-wide checker: fetches with fetchText, verifies with the product's key.
    static UpdateChecker& instance();

    UpdateChecker (Fetcher fetcherToUse, juce::RSAKey feedKeyToUse, Clock clockToUse = {});
    ~UpdateChecker() override;

    static juce::String runningVersion();

    // The once-per-process automatic check: the first call decides (when the setting is off
    // then, no automatic check runs in this process); later calls do nothing.
    void checkIfDue();

    // Queues a forced check; false when the job slot is still busy (nothing is queued).
    bool checkNow();

    // The check itself, on the job thread. Unforced, it does nothing within 24 hours of the
    // last attempt. Returns whether an update is available.
    bool run (bool forced);

    UpdateInfo getInfo() const;
    bool isUpdateAvailable() const;
    int getState() const noexcept { return state.load(); }

    // True once per version and user: an available critical update not alerted yet.
    bool shouldShowCriticalUpdate();

    static bool getCheckForUpdates();
    static void setCheckForUpdates (bool on);

private:
    bool queueCheck (bool forced);
    void announce();

    Fetcher fetcher;
    juce::RSAKey feedKey;
    const juce::String currentVersion;
    Clock clock;
    mutable std::mutex lock;
    UpdateInfo info;
    bool available = false;
    std::atomic<bool> started { false };
    std::atomic<int> state { idle };

    // Cleared when the checker goes, so an announcement still queued does nothing.
    std::shared_ptr<std::atomic<UpdateChecker*>> self;

    JUCE_DECLARE_NON_COPYABLE (UpdateChecker)
};

// The feed address: the setting "updateUrl" when present (used unchanged, even empty),
// else the maker's feed.
juce::URL updateFeedUrl();
} // namespace tarn::online
