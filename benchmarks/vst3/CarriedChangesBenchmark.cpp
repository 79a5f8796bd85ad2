// What carrying the parameter changes of turned-away blocks costs on the audio thread, for
// blocks of 100, 1000 and 4000 queues (JUCE's VST3 client declares 2080 MIDI-controller
// parameters besides ours, so 2000 changes in a block are a legal host's load):
//   keepTurnedAway: a turned-away block's changes are kept, then given up;
//   keepWithFinish: a turned-away block's changes are kept, the next block (whose host sends
//                   as many of its own, half of them to the same parameters) hands them on,
//                   JUCE's client reads every queue, and the kept changes are given up.
//     solvane_vst3_benchmark [--benchmark_repetitions=N]
#include "FakeParameterChanges.h"
#include "vst3/CarriedParameterChanges.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using solvane::test::FakeParameterChanges;
using solvane::vst3::CarriedParameterChanges;

// Our own parameters' ids are hashes of their text ids; JUCE's MIDI-controller stand-ins
// follow one another from a fixed offset.
Steinberg::Vst::ParamID idFor (int index)
{
    constexpr int ownParameters = 36;

    if (index < ownParameters)
        return (Steinberg::Vst::ParamID) (((uint32_t) index + 1u) * 2654435761u) & 0x7fffffffu;

    return (Steinberg::Vst::ParamID) (0x10000 + index);
}

FakeParameterChanges blockOf (int queues, int firstIndex, double value)
{
    FakeParameterChanges block;

    for (int index = firstIndex; index < firstIndex + queues; ++index)
        block.add (idFor (index), value);

    return block;
}

void keepTurnedAway (benchmark::State& state)
{
    const auto queues = (int) state.range (0);
    auto turnedAway = blockOf (queues, 0, 0.25);
    auto carried = std::make_unique<CarriedParameterChanges>();

    for (auto _ : state)
    {
        carried->keep (&turnedAway);
        benchmark::DoNotOptimize (carried->isEmpty());
        carried->finish();
    }

    state.SetItemsProcessed (state.iterations() * queues);
}

void keepWithFinish (benchmark::State& state)
{
    const auto queues = (int) state.range (0);
    auto turnedAway = blockOf (queues, 0, 0.25);
    auto running = blockOf (queues, queues / 2, 0.75);
    auto carried = std::make_unique<CarriedParameterChanges>();

    for (auto _ : state)
    {
        carried->keep (&turnedAway);
        auto* changes = carried->with (&running);
        double sum = 0.0;

        for (Steinberg::int32 index = 0; index < changes->getParameterCount(); ++index)
        {
            Steinberg::int32 offset = 0;
            Steinberg::Vst::ParamValue value = 0.0;

            if (auto* queue = changes->getParameterData (index); queue != nullptr && queue->getPoint (0, offset, value) == Steinberg::kResultTrue)
                sum += value + queue->getParameterId();
        }

        benchmark::DoNotOptimize (sum);
        carried->finish();
    }

    state.SetItemsProcessed (state.iterations() * queues);
}
} // namespace

BENCHMARK (keepTurnedAway)->Arg (100)->Arg (1000)->Arg (4000)->Unit (benchmark::kMicrosecond);
BENCHMARK (keepWithFinish)->Arg (100)->Arg (1000)->Arg (4000)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
