#pragma once

// Counts heap allocations and mutex locks made by one thread while a watch is on. The
// test program replaces malloc and friends, operator new and pthread_mutex_lock, so
// JUCE's and the engine's own calls are counted as well as the wrapper's.
namespace solvane::test
{
class AudioThreadWatch
{
public:
    // Watches the calling thread until destroyed.
    AudioThreadWatch() noexcept;
    ~AudioThreadWatch();

    static int allocations() noexcept;
    static int locks() noexcept;
    static void resetCounts() noexcept;
};
} // namespace solvane::test
