#pragma once

// Counts what the audio thread must never do, on the calling thread while a counter is
// alive: heap allocations (every operator new and every malloc, calloc, realloc and
// aligned allocation; JUCE's buffers use malloc directly) and mutex locks (every
// pthread_mutex_lock and trylock: JUCE's CriticalSection and std::mutex both end there).
// Other threads (JUCE's message thread, timers) are not counted.
//
// A test program gets this by adding tests/helpers/RealtimeCounter.cpp to its sources;
// that file replaces the global allocation and locking functions for the whole program.
// A sanitizer build replaces them itself; there nothing is counted, and the tests say so
// (SOLVANE_EXPECT_REALTIME_SAFE) instead of passing on zeros. The RealtimeSanitizer lane
// checks the same code: every audio-thread entry point is marked SOLVANE_NONBLOCKING.
#include <gtest/gtest.h>

#ifndef SOLVANE_SANITIZER_BUILD
 #define SOLVANE_SANITIZER_BUILD 0
#endif

namespace solvane::test
{
class RealtimeCounter
{
public:
    // Whether this build counts at all.
    static constexpr bool counts = ! SOLVANE_SANITIZER_BUILD;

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

// Tells the test's output (and its XML record) that allocations and locks went uncounted.
void noteRealtimeUncounted();
} // namespace solvane::test

// Expects no allocation and no lock in the counts given.
#if SOLVANE_SANITIZER_BUILD
 #define SOLVANE_EXPECT_REALTIME_SAFE(allocations, locks) \
     ((void) (allocations), (void) (locks), solvane::test::noteRealtimeUncounted())
#else
 #define SOLVANE_EXPECT_REALTIME_SAFE(allocations, locks) \
     do { EXPECT_EQ ((allocations), 0) << "allocations"; EXPECT_EQ ((locks), 0) << "locks"; } while (false)
#endif
