#pragma once

// Threads that allocate and free without pause, each block from a call stack never seen
// before, as a busy host's threads running new code do. AddressSanitizer records every new
// stack and holds a lock while it maps memory for more of them: a child forked at almost any
// moment that allocates before it execs finds that lock held for ever. Under other
// allocators the threads are just busy.
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace solvane::test
{
class AllocatingThreads
{
public:
    explicit AllocatingThreads (int count = 4)
    {
        for (int i = 0; i < count; ++i)
            threads.emplace_back ([this, i] { allocateUntilStopped ((std::uint32_t) i + 1); });
    }

    ~AllocatingThreads()
    {
        stop.store (true);

        for (auto& thread : threads)
            thread.join();
    }

private:
    // Deep enough for 2^24 stacks, short enough for the sanitizer to record whole.
    static constexpr int stackDepth = 24;

    void allocateUntilStopped (std::uint32_t seed)
    {
        constexpr size_t slots = 64;
        std::vector<std::unique_ptr<char[]>> blocks (slots);
        auto random = seed * 2654435761u;

        while (! stop.load (std::memory_order_relaxed))
        {
            random = next (random);
            blocks[(random >> 8) % slots].reset (allocateThrough (random, stackDepth, 0));
        }
    }

    static std::uint32_t next (std::uint32_t random) { return random * 1664525u + 1013904223u; }

    // A chain of calls, each link through one of two call sites at random. The two differ in
    // what they pass and what they do after the call, so neither the compiler nor a tail
    // call makes them one.
    [[gnu::noinline]] static char* allocateThrough (std::uint32_t& random, int depth, char mark)
    {
        if (depth == 0)
        {
            auto* block = new char[32];
            block[0] = mark;
            return block;
        }

        random = next (random);
        char* block = nullptr;

        if ((random >> 20) % 2 == 0)
        {
            block = allocateThrough (random, depth - 1, 'l');
            block[1] = (char) depth;
        }
        else
        {
            block = allocateThrough (random, depth - 1, 'r');
            block[2] = (char) -depth;
        }

        return block;
    }

    std::atomic<bool> stop { false };
    std::vector<std::thread> threads;
};
} // namespace solvane::test
