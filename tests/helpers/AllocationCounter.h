#pragma once

// Counts heap allocations made on the calling thread while a counter is alive: every
// operator new and every malloc, calloc, realloc and aligned allocation (JUCE's buffers
// use malloc directly). Other threads (JUCE's message thread, timers) are not counted.
//
// A test program gets this by adding tests/helpers/AllocationCounter.cpp to its sources;
// that file replaces the global allocation functions for the whole program.
namespace solvane::test
{
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    // Allocations on this thread since construction.
    long count() const noexcept;

private:
    long start = 0;
};
} // namespace solvane::test
