#include "OnlineJobs.h"

namespace tarn::online
{
std::atomic<int> onlineJobUsers { 0 };

void releaseOnlineJobs()
{
    onlineJobUsers.fetch_sub (1);
}
} // namespace tarn::online
