#pragma once

// Counts what the audio thread must never do, on the calling thread while a counter is
// alive: heap allocations (every operator new and every malloc, calloc, realloc and
// aligned allocation; JUCE's buffers use malloc directly) and mutex locks (every
// pthread_mutex_lock and trylock: JUCE's CriticalSection and std::mutex both end there).
// Other threads (JUCE's message thread, timers) are not counted.
//
// A test program gets this by adding tests/helpers/RealtimeCounter.cpp to its sources;
// that file replaces the global allocation and locking functions for the whole program.
// A sanitizer build (thread, address) replaces them itself; there nothing is counted.
namespace solvane::test
{
class RealtimeCounter
{
public:
    RealtimeCounter() noexcept;
    ~RealtimeCounter();

    RealtimeCounter (const RealtimeCounter&) = delete;
    RealtimeCounter& operator= (const RealtimeCounter&) = delete;

    // Allocations and locks on this thread since construction.
    long allocations() const noexcept;
    long locks() const noexcept;

private:
    long allocationStart = 0;
    long lockStart = 0;
};
} // namespace solvane::test
