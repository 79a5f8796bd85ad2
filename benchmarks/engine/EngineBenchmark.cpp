// Cost of the engine per stereo host sample at 48 kHz in blocks of 256, at 1x, 2x and 4x,
// next to JUCE's own oversampler (half-band FIR equiripple, maximum quality) doing only the
// up and down conversion, with the ratios against the goals printed at the end of the run,
// then every voice and character (StageBenchmark.cpp) and the block sizes at 4x. The
// machine may be busy: ask for repetitions (--benchmark_repetitions=9), and the summary
// uses the medians.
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

        std::printf ("  goal for the whole engine at 2x and 4x: at most 0.60\n");

        if (const auto zl = find ("engine/0"), twice = find ("engine/1"); zl > 0.0 && twice > 0.0)
            std::printf ("\nZero Latency / 2x at default settings: %.2f (goal at most 0.60)\n", zl / twice);

        printVoices();
        printBlockSizes();

        if (const auto oneX = nsPerSample.find ("engine/0"); oneX != nsPerSample.end())
            std::printf ("\nengine at 1x: %.2f %% of one core at 48 kHz stereo (target at most 1.5 %%)\n",
                         oneX->second * 48000.0 * 1.0e-9 * 100.0);
    }

private:
    double find (const std::string& name) const
    {
        const auto found = nsPerSample.find (name);
        return found == nsPerSample.end() ? 0.0 : found->second;
    }

    static double share (double ns) { return ns * 48000.0 * 1.0e-9 * 100.0; }

    // Every voice and character at each oversampling setting, and the dearest of each.
    void printVoices() const
    {
        const char* voices[] { "TUBE", "IRON", "HOT" };
        const char* characters[] { "I", "II", "III" };
        double dearest[3] {};

        std::printf ("\nevery voice and character, ns per stereo host sample (%% of one core)\n");
        std::printf ("  %-10s %18s %18s %18s\n", "", "Zero Latency", "2x", "4x");

        for (int v = 0; v < 3; ++v)
        {
            for (int c = 0; c < 3; ++c)
            {
                std::printf ("  %-4s %-5s", voices[v], characters[c]);

                for (int os = 0; os < 3; ++os)
                {
                    const auto ns = find ("voices/voice:" + std::to_string (v) + "/char:" + std::to_string (c) + "/os:"
                                          + std::to_string (os));
                    dearest[os] = std::max (dearest[os], ns);
                    std::printf (" %9.1f (%5.3f %%)", ns, share (ns));
                }

                std::printf ("\n");
            }
        }

        if (dearest[0] > 0.0 && dearest[1] > 0.0)
            std::printf ("  dearest Zero Latency / dearest 2x: %.2f (goal at most 1.00)\n", dearest[0] / dearest[1]);
    }

    void printBlockSizes() const
    {
        std::printf ("\nhost block sizes at 4x, ns per stereo host sample (%% of one core)\n");

        for (const auto size : { 1, 16, 64, 256, 1024 })
            if (const auto ns = find ("block_at_4x/" + std::to_string (size)); ns > 0.0)
                std::printf ("  %5d %9.1f (%5.3f %%)\n", size, ns, share (ns));
    }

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
