/*
 * Implements the process-wide update checker. checkIfDue and checkNow queue run on the shared job
 * slot, followed by announce. run reads the last-check time from settings, fetches and verifies
 * the feed, reads it into UpdateInfo, and publishes the availability flag and info together under
 * the mutex, with state stored atomically. announce posts a change message to the message thread
 * through the shared self pointer. The destructor stops the job before clearing that pointer.
 */
#include "UpdateChecker.h"

#include "FeedSignature.h"
#include "HttpFetch.h"
#include "OnlineJobs.h"
#include "Versions.h"
#include "framework/SettingsValues.h"
#include "framework/SystemInfo.h"

namespace tarn::online
{
namespace
{
constexpr const char* builtInFeedUrl = "https://tarndsp.com/updates/solvane.json";

// A feed value that is not an array gives an empty list rather than an error.
juce::StringArray textsOf (const juce::var& array)
{
    juce::StringArray texts;

    if (const auto* items = array.getArray())
        for (const auto& item : *items)
            texts.add (item.toString());

    return texts;
}

// Missing fields read as empty text or false. The download link is taken only from the "linux" key
// of a download object, so a download given as a plain string is ignored.
UpdateInfo readFeed (const juce::var& feed)
{
    UpdateInfo read;
    read.latest = feed["latest"].toString();
    read.released = feed["released"].toString();
    read.critical = static_cast<bool> (feed["critical"]);
    read.notes = textsOf (feed["notes"]);

    const auto download = feed["download"];

    if (download.getDynamicObject() != nullptr)
        read.download = download["linux"].toString();

    return read;
}
} // namespace

juce::URL updateFeedUrl()
{
    return juce::URL (settings::getUpdateUrl().value_or (builtInFeedUrl));
}

UpdateChecker& UpdateChecker::instance()
{
    // Built on first use. Its destructor waits for a running check through stopOnlineJobs, so the
    // job never outlives it.
    static UpdateChecker checker (fetchText, updateFeedKey());
    return checker;
}

// Without a clock, the current time in milliseconds is used; self is shared with every queued
// announcement.
UpdateChecker::UpdateChecker (Fetcher fetcherToUse, juce::RSAKey feedKeyToUse, Clock clockToUse)
    : fetcher (std::move (fetcherToUse)),
      feedKey (std::move (feedKeyToUse)),
      currentVersion (runningVersion()),
      clock (clockToUse ? std::move (clockToUse) : Clock ([] { return juce::Time::currentTimeMillis(); })),
      self (std::make_shared<std::atomic<UpdateChecker*>> (this))
{
}

UpdateChecker::~UpdateChecker()
{
    // A check still running uses this object: it ends (its fetch is bounded) before we go.
    stopOnlineJobs();
    // No job can call announce after stopOnlineJobs, so once this is cleared, announcements
    // already queued do nothing.
    self->store (nullptr);
}

juce::String UpdateChecker::runningVersion()
{
    return vandrel::versionText;
}

void UpdateChecker::checkIfDue()
{
    // exchange is atomic, so two editors opening together still queue at most one automatic check.
    if (started.exchange (true) || ! getCheckForUpdates())
        return;

    queueCheck (false);
}

bool UpdateChecker::checkNow()
{
    return queueCheck (true);
}

bool UpdateChecker::queueCheck (bool forced)
{
    // The job captures this raw; the destructor's stopOnlineJobs keeps the object alive until the
    // job ends. announce follows every run, even one skipped by the interval.
    return runOnlineJob (JobSlot::update, [this, forced]
                         {
                             run (forced);
                             announce();
                         });
}

void UpdateChecker::announce()
{
    // The lambda holds its own copy of the shared pointer, so the atomic outlives the checker and
    // load gives nullptr once it is gone.
    juce::MessageManager::callAsync ([weakSelf = self]
                                     {
                                         if (auto* checker = weakSelf->load())
                                             checker->sendChangeMessage();
                                     });
}

bool UpdateChecker::run (bool forced)
{
    const auto now = clock();

    // Last attempt at T and now T + 23 h: 82,800,000 < 86,400,000, so the previous result is
    // returned with no fetch and state unchanged.
    if (! forced && now - settings::getLastUpdateCheck() < checkIntervalMs)
        return isUpdateAvailable();

    // Stored before the request, so a failed request also counts as the day's check.
    settings::setLastUpdateCheck (now);

    const auto feed = parseSignedJson (fetcher (updateFeedUrl(), {}, fetchTimeoutMs), feedKey);

    // An empty body from a failed fetch parses to void and lands here. The previous availability
    // and info are kept, and only state becomes failed.
    if (feed.getDynamicObject() == nullptr || feed["product"].toString() != productName)
    {
        state = failed;
        return isUpdateAvailable();
    }

    const auto read = readFeed (feed);
    // "1.0.10" against "1.0.2" compares greater, so up is true; an equal or older latest clears
    // info.
    const auto up = read.latest.isNotEmpty() && compareVersions (read.latest, currentVersion) > 0;

    {
        // Both are set under one lock, so readers never see the flag and info from different
        // checks; state is written afterwards.
        const std::lock_guard<std::mutex> guard (lock);
        available = up;
        info = up ? read : UpdateInfo {};
    }

    state = up ? updateAvailable : upToDate;
    return up;
}

UpdateInfo UpdateChecker::getInfo() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return info;
}

bool UpdateChecker::isUpdateAvailable() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return available;
}

bool UpdateChecker::shouldShowCriticalUpdate()
{
    const auto current = getInfo();

    if (! isUpdateAvailable() || ! current.critical || settings::getCriticalShown (current.latest))
        return false;

    // Marked before returning true, so the alert for this version appears once.
    settings::setCriticalShown (current.latest);
    return true;
}

bool UpdateChecker::getCheckForUpdates()
{
    return settings::getCheckForUpdates();
}

void UpdateChecker::setCheckForUpdates (bool on)
{
    settings::setCheckForUpdates (on);
}
} // namespace tarn::online
