#pragma once

#include <atomic>

namespace tarn::online
{
// Living processors that may use the background job slot.
extern std::atomic<int> onlineJobUsers;

// Called by each processor as it goes; the last one stops the job thread.
void releaseOnlineJobs();
} // namespace tarn::online
