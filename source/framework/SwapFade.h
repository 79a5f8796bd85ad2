#pragma once

#include "compat/Nonblocking.h"

#include <atomic>
#include <cstdint>

// The audio side of click-free switching. The message thread raises `target` to ask for
// a switch and sets `completed` once the change is applied; the audio thread fades the
// output out over 5 ms, acknowledges in `acked` once it is silent, holds silence for the
// gap plus the latency after the change and fades back in over 10 ms. Switch numbers may
// wrap: they are only compared for equality or by signed difference.
struct SwapFade
{
    std::atomic<int> target { 0 };
    std::atomic<int> completed { 0 };
    std::atomic<int> acked { 0 };

    // Audio thread only.
    float gain = 1.0f;
    int givenUp = 0;
    std::int64_t silentSamples = 0;
    int holdLeft = 0;
    int latchedTarget = 0;
    int latchedCompleted = 0;
    bool latched = false;

    // a - b as a signed 32-bit difference, without overflow: 0 or more when a is the same
    // switch as b or a later one.
    static int difference (int a, int b) noexcept;

    // Message thread: a new switch number, one after the last one asked for.
    int raiseTarget() noexcept;

    // Audio thread, at the start of a block that will be processed: the numbers hold for
    // the whole block.
    void latch() noexcept;

    // Audio thread, for a block that came through the pass-through road (no fade runs): a
    // pending switch is acknowledged at once, to fade back in from silence later.
    void passThrough() noexcept;

    // Audio thread, over the processed output. No lock, no allocation.
    void process (float* const* channels, int numChannels, int numSamples, double sampleRate,
                  int latencySamples, double gapMs) noexcept SOLVANE_NONBLOCKING;
};
