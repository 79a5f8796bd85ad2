#include "OnlineJobs.h"

#include "UpdateInfo.h"

#include <memory>
#include <mutex>

namespace tarn::online
{
std::atomic<int> onlineJobUsers { 0 };

namespace
{
constexpr int finishedJobStopMs = 100;
constexpr int runningJobStopMs = 6000;

class Job : public juce::Thread
{
public:
    explicit Job (std::function<void()> taskToRun)
        : juce::Thread (juce::String (productName) + " online"),
          task (std::move (taskToRun))
    {
    }

    // The thread ends before the task it runs is destroyed.
    ~Job() override
    {
        stopThread (runningJobStopMs);
    }

    void run() override
    {
        task();
    }

private:
    std::function<void()> task;
};

struct Slot
{
    std::mutex mutex;
    std::unique_ptr<Job> job;

    // At unload a job still held is waited for before it goes.
    ~Slot()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        job.reset();
    }
};

// Built when the library loads, so it goes after the function-local statics built later;
// those that a job uses (the update checker) stop the job before they go.
Slot updateSlot;

Slot& slotFor (JobSlot)
{
    return updateSlot;
}

void stopJob (Slot& slot, int timeoutMs)
{
    if (slot.job != nullptr)
    {
        slot.job->stopThread (timeoutMs);
        slot.job.reset();
    }
}
} // namespace

bool runOnlineJob (JobSlot which, std::function<void()> task)
{
    if (! task)
        return false;

    auto& slot = slotFor (which);
    std::unique_lock<std::mutex> lock (slot.mutex);

    if (slot.job != nullptr && slot.job->isThreadRunning())
    {
        lock.unlock();
        task = nullptr;
        return false;
    }

    stopJob (slot, finishedJobStopMs);
    slot.job = std::make_unique<Job> (std::move (task));
    slot.job->startThread();
    return true;
}

bool isOnlineJobRunning (JobSlot which)
{
    auto& slot = slotFor (which);
    const std::lock_guard<std::mutex> lock (slot.mutex);
    return slot.job != nullptr && slot.job->isThreadRunning();
}

void releaseOnlineJobs()
{
    if (onlineJobUsers.fetch_sub (1) != 1)
        return;

    stopOnlineJobs();
}

void stopOnlineJobs()
{
    auto& slot = slotFor (JobSlot::update);
    const std::lock_guard<std::mutex> lock (slot.mutex);
    stopJob (slot, runningJobStopMs);
}
} // namespace tarn::online
