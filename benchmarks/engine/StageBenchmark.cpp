// The engine per stereo host sample at 48 kHz for every voice and character at 1x, 2x and
// 4x (block 256), and across block sizes at 4x. The summary of EngineBenchmark.cpp lists
// them with the rest.
#include "dsp/DspEngine.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

std::vector<float> noiseBlock (int length, int seed)
{
    juce::Random random (seed);
    std::vector<float> v ((size_t) length);

    for (auto& x : v)
        x = 0.25f * (random.nextFloat() * 2.0f - 1.0f);

    return v;
}

void runEngine (benchmark::State& state, const EngineParams& p, int block)
{
    const auto inLeft = noiseBlock (block, 1);
    const auto inRight = noiseBlock (block, 2);
    std::vector<float> left ((size_t) block), right ((size_t) block);

    DspEngine dsp;
    dsp.prepare (rate, block);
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

// Arguments: voice, character, oversampling index.
void voices (benchmark::State& state)
{
    EngineParams p;
    p.voice = (int) state.range (0);
    p.character = (int) state.range (1);
    p.osIndex = (int) state.range (2);
    runEngine (state, p, 256);
}

// Argument: host block size, at 4x.
void blockSizes (benchmark::State& state)
{
    EngineParams p;
    p.osIndex = 2;
    runEngine (state, p, (int) state.range (0));
}
} // namespace

BENCHMARK (voices)
    ->ArgsProduct ({ { 0, 1, 2 }, { 0, 1, 2 }, { 0, 1, 2 } })
    ->ArgNames ({ "voice", "char", "os" })
    ->Unit (benchmark::kNanosecond);

BENCHMARK (blockSizes)
    ->Name ("block_at_4x")
    ->Arg (1)->Arg (16)->Arg (64)->Arg (256)->Arg (1024)
    ->Unit (benchmark::kNanosecond);
