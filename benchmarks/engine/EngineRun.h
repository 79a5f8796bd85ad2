#pragma once

#include "dsp/DspEngine.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <vector>

// What every engine benchmark shares: white noise at -12 dBFS and a loop that processes it
// in blocks at 48 kHz, counting host samples as items.
namespace engine_benchmark
{
constexpr double sampleRate = 48000.0;

inline std::vector<float> noiseBlock (int length, int seed)
{
    juce::Random random (seed);
    std::vector<float> v ((size_t) length);

    for (auto& x : v)
        x = 0.25f * (random.nextFloat() * 2.0f - 1.0f);

    return v;
}

// The block is refreshed from the same input each time (a copy of 2 x block floats), so the
// signal never builds up through repeated processing; setParams runs every block as in a host.
inline void runEngine (benchmark::State& state, const EngineParams& p, int block)
{
    const auto inLeft = noiseBlock (block, 1);
    const auto inRight = noiseBlock (block, 2);
    std::vector<float> left ((size_t) block), right ((size_t) block);

    DspEngine dsp;
    dsp.prepare (sampleRate, block);
    dsp.setParams (p);

    for (auto _ : state)
    {
        std::copy (inLeft.begin(), inLeft.end(), left.begin());
        std::copy (inRight.begin(), inRight.end(), right.begin());
        dsp.setParams (p);
        dsp.process (left.data(), right.data(), block);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * block);
}
} // namespace engine_benchmark
