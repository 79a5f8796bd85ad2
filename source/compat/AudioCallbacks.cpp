/*
 * Keeps a fixed table of atomic thread ids, where an empty id marks a free slot. A Scope claims
 * the first free slot with a compare-exchange and clears it when destroyed. isCallingThreadInside
 * scans every slot for the caller.
 */
#include "AudioCallbacks.h"

namespace tarn::compat
{
std::atomic<std::thread::id> AudioCallbacks::insideThreads[AudioCallbacks::places] {};

AudioCallbacks::Scope::Scope() noexcept SOLVANE_NONBLOCKING
{
    // A callback inside another on the same thread is marked already.
    if (isCallingThreadInside())
        return;

    const auto self = std::this_thread::get_id();

    for (int candidate = 0; candidate < places; ++candidate)
    {
        auto empty = std::thread::id {};

        // A failed exchange means another thread already holds this slot, so the next one is
        // tried.
        if (insideThreads[candidate].compare_exchange_strong (empty, self))
        {
            place = candidate;
            return;
        }
    }
}

AudioCallbacks::Scope::~Scope() SOLVANE_NONBLOCKING
{
    if (place >= 0)
        insideThreads[place].store (std::thread::id {});
}

bool AudioCallbacks::isCallingThreadInside() noexcept SOLVANE_NONBLOCKING
{
    const auto self = std::this_thread::get_id();

    for (const auto& thread : insideThreads)
        if (thread.load (std::memory_order_relaxed) == self)
            return true;

    return false;
}
} // namespace tarn::compat
