#pragma once

// Counts the mutexes locked on the calling thread while a counter is alive (every
// pthread_mutex_lock and trylock: JUCE's CriticalSection and std::mutex both end there).
// Other threads are not counted.
//
// A test program gets this by adding tests/helpers/LockCounter.cpp to its sources; that
// file replaces the two locking functions for the whole program.
namespace solvane::test
{
class LockCounter
{
public:
    LockCounter() noexcept;
    ~LockCounter();

    LockCounter (const LockCounter&) = delete;
    LockCounter& operator= (const LockCounter&) = delete;

    // Locks taken on this thread since construction.
    long count() const noexcept;

private:
    long start = 0;
};
} // namespace solvane::test
