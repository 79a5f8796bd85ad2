// Cost of the engine per stereo host sample at 48 kHz in blocks of 256, at 1x, 2x and 4x,
// next to JUCE's own oversampler (half-band FIR equiripple, maximum quality) doing only the
// up and down conversion, with the ratios printed at the end of the run.
#include "EngineRun.h"
#include "dsp/Oversampler.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
using engine_benchmark::noiseBlock;
constexpr int block = 256;

struct Input
{
    std::vector<float> left = noiseBlock (block, 1);
    std::vector<float> right = noiseBlock (block, 2);
};

void perHostSample (benchmark::State& state)
{
    state.SetItemsProcessed ((int64_t) state.iterations() * block);
}

// The whole engine with its default settings apart from the oversampling.
void engine (benchmark::State& state)
{
    EngineParams p;
    p.osIndex = (int) state.range (0);
    engine_benchmark::runEngine (state, p, block);
}

// Our oversampler alone: up and down with nothing in between.
void oversampler (benchmark::State& state)
{
    const Input input;
    Oversampler os;
    os.prepare ((int) state.range (0), block);
    std::vector<float> left ((size_t) block), right ((size_t) block);

    for (auto _ : state)
    {
        std::copy (input.left.begin(), input.left.end(), left.begin());
        std::copy (input.right.begin(), input.right.end(), right.begin());
        os.upsample (left.data(), right.data(), block);
        os.downsample (left.data(), right.data(), block);
        benchmark::DoNotOptimize (left.data());
    }

    perHostSample (state);
}

void juceOversampling (benchmark::State& state)
{
    const Input input;
    juce::dsp::Oversampling<float> os (2, (size_t) state.range (0),
                                       juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, false);
    os.initProcessing ((size_t) block);
    juce::AudioBuffer<float> buffer (2, block);

    for (auto _ : state)
    {
        buffer.copyFrom (0, 0, input.left.data(), block);
        buffer.copyFrom (1, 0, input.right.data(), block);
        juce::dsp::AudioBlock<float> audio (buffer);
        auto up = os.processSamplesUp (audio);
        benchmark::DoNotOptimize (up.getChannelPointer (0));
        os.processSamplesDown (audio);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    perHostSample (state);
}

// Console output plus a summary of nanoseconds per host sample and the ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        // With repetitions the median stands for the benchmark.
        for (const auto& run : runs)
        {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                nsPerSample[run.run_name.str()] = nanosecondsPerItem (run);
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                nsPerSample[run.run_name.str()] = nanosecondsPerItem (run);
        }

        ConsoleReporter::ReportRuns (runs);
    }

    // Benchmarks with other block sizes count their host samples as items.
    static double nanosecondsPerItem (const Run& run)
    {
        const auto items = run.counters.find ("items_per_second");

        if (items != run.counters.end() && items->second.value > 0.0)
            return 1.0e9 / items->second.value;

        return run.GetAdjustedRealTime() / block;
    }

    void printSummary() const
    {
        std::printf ("\nns per stereo host sample (48 kHz, block %d)\n", block);

        for (const auto& [name, ns] : nsPerSample)
            std::printf ("  %-28s %8.2f\n", name.c_str(), ns);

        const std::pair<const char*, const char*> pairs[] = {
            { "engine/1", "juce_oversampling/1" },
            { "engine/2", "juce_oversampling/2" },
            { "oversampler/1", "juce_oversampling/1" },
            { "oversampler/2", "juce_oversampling/2" },
        };

        std::printf ("\nratio against JUCE up+down alone (factor 2 = 2x, 4 = 4x)\n");

        for (const auto& [ours, theirs] : pairs)
        {
            const auto a = nsPerSample.find (ours);
            const auto b = nsPerSample.find (theirs);

            if (a != nsPerSample.end() && b != nsPerSample.end() && b->second > 0.0)
                std::printf ("  %-16s / %-22s %6.2f\n", ours, theirs, a->second / b->second);
        }

        std::printf ("  target for the whole engine at 2x and 4x: at most 2.00\n");

        if (const auto oneX = nsPerSample.find ("engine/0"); oneX != nsPerSample.end())
            std::printf ("\nengine at 1x: %.2f %% of one core at 48 kHz stereo (target at most 1.5 %%)\n",
                         oneX->second * 48000.0 * 1.0e-9 * 100.0);
    }

private:
    std::map<std::string, double> nsPerSample;
};
} // namespace

// Argument: oversampling index for the engine (0, 1, 2), number of 2x stages otherwise.
BENCHMARK (engine)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kNanosecond);
BENCHMARK (oversampler)->Arg (1)->Arg (2)->Unit (benchmark::kNanosecond);
BENCHMARK (juceOversampling)->Name ("juce_oversampling")->Arg (1)->Arg (2)->Unit (benchmark::kNanosecond);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
