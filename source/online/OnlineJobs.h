#pragma once

#include <atomic>
#include <functional>

// The process-wide background job slot: one thread ("SOLVANE online") at a time, shared by
// every plug-in instance, so network work never runs on the host's message or audio thread.
namespace tarn::online
{
enum class JobSlot
{
    update = 0
};

// Living processors that may use the job slot; each processor counts itself in.
extern std::atomic<int> onlineJobUsers;

// Starts the task on a new job thread in the slot. False, with the task dropped unrun, when
// the slot's thread is still running or the task is empty.
bool runOnlineJob (JobSlot slot, std::function<void()> task);

// Whether the slot's thread is running a job now.
bool isOnlineJobRunning (JobSlot slot);

// Called by each processor as it goes; the last one stops the job thread, waiting up to
// 6000 ms for a running job to end.
void releaseOnlineJobs();

// Waits for the slot's job to end and empties the slot; for owners of what a job uses,
// before they destroy it.
void stopOnlineJobs();
} // namespace tarn::online
