// What one stereo host sample costs through each built deliverable at 48 kHz with default
// settings, for host blocks of 16 to 1024 samples:
//   0: SOLVANE.vst3 through JUCE's VST3 hosting, as the test host loads it;
//   1: SOLVANE.clap through the test host's CLAP host;
//   2: SOLVANE.vst3 prepared by JUCE's hosting, but each block handed straight to the
//      plug-in's IAudioProcessor::process, as a lean host does: JUCE's hosting looks over
//      the flags of all 2117 parameters the plug-in declares (2080 of them the VST3 client's
//      MIDI-controller stand-ins) before every block, which is the host's cost, not ours.
// The summary gives each as a share of one core and the VST3 against the CLAP.
//     solvane_host_benchmark [--benchmark_repetitions=N]
// With --profile FORMAT BLOCK SECONDS (FORMAT vst3, clap or vst3-direct) it only processes
// that much audio, for callgrind.
#include "HostedPlugin.h"

// The VST3 SDK's interfaces are COM-style: released, never deleted through a base.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#pragma GCC diagnostic pop

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace
{
constexpr double sampleRate = 48000.0;

std::unique_ptr<solvane::host::HostedPlugin> load (const char* format, int block)
{
    const juce::File file (std::strcmp (format, "vst3") == 0 ? SOLVANE_VST3_PATH : SOLVANE_CLAP_PATH);
    juce::String error;
    auto plugin = solvane::host::openPlugin (file, error);

    if (plugin == nullptr || ! plugin->prepare (sampleRate, block))
    {
        std::fprintf (stderr, "cannot load %s: %s\n", file.getFullPathName().toRawUTF8(), error.toRawUTF8());
        std::exit (1);
    }

    return plugin;
}

// The VST3 deliverable driven without JUCE's per-block host work: JUCE's hosting loads,
// prepares and activates it; the blocks go straight to its IAudioProcessor.
class DirectVst3
{
public:
    explicit DirectVst3 (int block)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, SOLVANE_VST3_PATH);
        juce::String error;

        if (! found.isEmpty())
            instance = format.createInstanceFromDescription (*found[0], sampleRate, block, error);

        if (instance == nullptr)
        {
            std::fprintf (stderr, "cannot load %s: %s\n", SOLVANE_VST3_PATH, error.toRawUTF8());
            std::exit (1);
        }

        instance->prepareToPlay (sampleRate, block);
        struct ComponentOf : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override
            {
                component = static_cast<Steinberg::Vst::IComponent*> (client.getIComponentPtr());
            }

            Steinberg::Vst::IComponent* component = nullptr;
        } visitor;

        instance->getExtensions (visitor);
        auto* component = visitor.component;

        if (component == nullptr
            || component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &processor) != Steinberg::kResultOk)
        {
            std::fprintf (stderr, "no IAudioProcessor\n");
            std::exit (1);
        }
    }

    ~DirectVst3()
    {
        processor->release();
        instance->releaseResources();
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        float* channels[2] = { buffer.getWritePointer (0), buffer.getWritePointer (1) };
        Steinberg::Vst::AudioBusBuffers in, out;
        in.numChannels = out.numChannels = 2;
        in.channelBuffers32 = out.channelBuffers32 = channels;

        Steinberg::Vst::ProcessData data;
        data.processMode = Steinberg::Vst::kRealtime;
        data.symbolicSampleSize = Steinberg::Vst::kSample32;
        data.numSamples = buffer.getNumSamples();
        data.numInputs = data.numOutputs = 1;
        data.inputs = &in;
        data.outputs = &out;
        processor->process (data);
    }

private:
    std::unique_ptr<juce::AudioPluginInstance> instance;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
};

juce::AudioBuffer<float> noise (int block)
{
    juce::AudioBuffer<float> input (2, block);
    juce::Random random (7);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < block; ++i)
            input.setSample (c, i, 0.25f * (random.nextFloat() * 2.0f - 1.0f));

    return input;
}

// Arguments: the way in (see the top of this file); the host block size.
void deliverable (benchmark::State& state)
{
    const auto block = (int) state.range (1);
    const auto input = noise (block);
    juce::AudioBuffer<float> buffer (2, block);

    if (state.range (0) == 2)
    {
        DirectVst3 plugin (block);

        for (auto _ : state)
        {
            buffer.makeCopyOf (input, true);
            plugin.process (buffer);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
    }
    else
    {
        auto plugin = load (state.range (0) == 0 ? "vst3" : "clap", block);
        const juce::MidiBuffer midi;

        for (auto _ : state)
        {
            buffer.makeCopyOf (input, true);
            plugin->process (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        plugin->release();
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * block);
}

class ShareReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
        {
            const auto counted = run.run_type == Run::RT_Iteration
                                 || (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median");
            const auto items = run.counters.find ("items_per_second");

            if (counted && items != run.counters.end() && items->second.value > 0.0)
                nsPerSample[run.run_name.str()] = 1.0e9 / items->second.value;
        }

        ConsoleReporter::ReportRuns (runs);
    }

    void printSummary() const
    {
        std::printf ("\nshare of one core at 48 kHz stereo, and VST3 / CLAP (goal at block 32: at most 1.15)\n");
        std::printf ("  %6s %12s %12s %10s %12s %12s\n", "block", "VST3 JUCE %", "VST3 direct %", "CLAP %",
                     "JUCE / CLAP", "direct / CLAP");

        for (const auto block : { 16, 32, 64, 256, 1024 })
        {
            const auto find = [this, block] (int way)
            {
                const auto found = nsPerSample.find ("deliverable/" + std::to_string (way) + "/" + std::to_string (block));
                return found == nsPerSample.end() ? 0.0 : found->second;
            };

            const auto juceHosted = find (0), clap = find (1), direct = find (2);

            if (clap <= 0.0)
                continue;

            std::printf ("  %6d %12.3f %12.3f %10.3f %12.2f %12.2f\n", block, share (juceHosted), share (direct),
                         share (clap), juceHosted / clap, direct / clap);
        }
    }

private:
    static double share (double ns) { return ns * sampleRate * 1.0e-9 * 100.0; }

    std::map<std::string, double> nsPerSample;
};

int profile (const char* format, int block, double seconds)
{
    const auto input = noise (block);
    juce::AudioBuffer<float> buffer (2, block);
    const juce::MidiBuffer midi;
    const auto blocks = (int) (seconds * sampleRate / block);

    if (std::strcmp (format, "vst3-direct") == 0)
    {
        DirectVst3 plugin (block);

        for (int b = 0; b < blocks; ++b)
        {
            buffer.makeCopyOf (input, true);
            plugin.process (buffer);
        }
    }
    else
    {
        auto plugin = load (format, block);

        for (int b = 0; b < blocks; ++b)
        {
            buffer.makeCopyOf (input, true);
            plugin->process (buffer, midi);
        }

        plugin->release();
    }

    std::printf ("%d blocks of %d through %s\n", blocks, block, format);
    return 0;
}
} // namespace

BENCHMARK (deliverable)
    ->ArgsProduct ({ { 0, 1, 2 }, { 16, 32, 64, 256, 1024 } })
    ->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    if (argc == 5 && std::strcmp (argv[1], "--profile") == 0)
        return profile (argv[2], std::atoi (argv[3]), std::atof (argv[4]));

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    ShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
