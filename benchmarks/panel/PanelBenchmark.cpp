// What the control panel costs: one timer tick's paint at 1x and 2x (the whole panel, and the
// changed regions only, as the panel repaints), the decoded image memory, and the CPU an open,
// idle window with audio running takes in the test host under Xvfb.
//
//   cmake --build build --target solvane_panel_benchmark && build/benchmarks/panel/solvane_panel_benchmark
#include "editor/HelpTexts.h"
#include "editor/PanelImages.h"
#include "editor/SolvanePanel.h"
#include "processor/SolvaneProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <ctime>

namespace
{
constexpr double ticksPerSecond = 1000.0 / 33.0;

// A panel as the window shows it, drawer closed, painted into an image of the scaled size.
struct Rig
{
    explicit Rig (float scaleToUse, bool drawerOpen = false)
        : scale (scaleToUse), panel (processor, [] (const juce::String& id) { return vandrel::ui::controlHelpText (id); })
    {
        panel.stopTimer();

        if (drawerOpen)
            panel.toggleAdvanced();

        panel.setSize (1000, drawerOpen ? 580 : 320);
        image = juce::Image (juce::Image::RGB, juce::roundToInt (1000.0f * scale),
                             juce::roundToInt ((float) panel.getHeight() * scale), true);
        paint (panel.getLocalBounds());
    }

    void paint (const juce::RectangleList<int>& area)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (area);
        panel.paintEntireComponent (g, false);
    }

    // What audio does between ticks: the meter level and the distortion read-out wander.
    void audioMoves (int tick)
    {
        processor.engine.levelDb[1] = -6.0f + 0.5f * std::sin (0.7f * (float) tick);
        processor.engine.thdPercent = 0.5f + 0.01f * (float) (tick % 3);
    }

    float scale;
    SolvaneProcessor processor;
    vandrel::ui::SolvanePanel panel;
    juce::Image image;
};

// CPU time of this thread: on a shared machine wall time also counts other programs.
double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

template <typename Body>
void timed (benchmark::State& state, Body&& body)
{
    double seconds = 0.0;
    int tick = 0;

    for (auto _ : state)
    {
        const auto start = threadCpuSeconds();
        body (tick++);
        seconds += threadCpuSeconds() - start;
    }

    const auto perTick = seconds / (double) juce::jmax (1, tick);
    state.counters["ms_per_tick"] = perTick * 1000.0;
    state.counters["core_share_pct"] = 100.0 * perTick * ticksPerSecond;
}

// The whole panel painted on every tick.
void BM_TickPaintWholePanel (benchmark::State& state)
{
    Rig rig ((float) state.range (0));
    timed (state, [&] (int tick)
    {
        rig.audioMoves (tick);
        rig.panel.tickAnimation (0.033);
        rig.paint (rig.panel.getLocalBounds());
    });
}

// Only what the tick reported as changed is painted, as the window repaints.
void BM_TickPaintChangedRegions (benchmark::State& state)
{
    Rig rig ((float) state.range (0));
    timed (state, [&] (int tick)
    {
        rig.audioMoves (tick);
        rig.panel.tickAnimation (0.033);

        if (! rig.panel.lastTickRepaint().isEmpty())
            rig.paint (rig.panel.lastTickRepaint());
    });
}

// CPU time of every thread of the process.
double processCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

// Decoding the images a first picture needs, drawer closed, as the panel does it on its
// first paint at that scale: the wall time the window waits, and the CPU all threads spend.
void BM_DecodeImagesForFirstPicture (benchmark::State& state)
{
    vandrel::ui::clearImageCache();
    juce::StringArray names;
    {
        Rig rig ((float) state.range (0));

        for (const auto& entry : vandrel::ui::imageCache())
            names.add (entry.first);
    }

    double cpu = 0.0;

    for (auto _ : state)
    {
        vandrel::ui::clearImageCache();
        const auto cpuBefore = processCpuSeconds();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        vandrel::ui::decodePartImages (names);
        state.SetIterationTime ((juce::Time::getMillisecondCounterHiRes() - start) * 0.001);
        cpu += processCpuSeconds() - cpuBefore;
    }

    state.counters["cpu_ms_all_threads"] = 1000.0 * cpu / (double) state.iterations();
    state.counters["decoded_MiB"] = (double) vandrel::ui::decodedImageBytes() / (1024.0 * 1024.0);
    vandrel::ui::clearImageCache();
}

// Decoded bytes after the first paint, drawer closed and open.
void BM_DecodedImageBytes (benchmark::State& state)
{
    for (auto _ : state)
    {
        vandrel::ui::clearImageCache();
        {
            Rig closed ((float) state.range (0));
            state.counters["closed_MiB"] = (double) vandrel::ui::decodedImageBytes() / (1024.0 * 1024.0);
        }
        vandrel::ui::clearImageCache();
        {
            Rig open ((float) state.range (0), true);
            state.counters["open_MiB"] = (double) vandrel::ui::decodedImageBytes() / (1024.0 * 1024.0);
        }
    }
}

// The test host with the deliverable's window open and audio running, under an Xvfb of its own:
// the CPU the window adds to audio alone, over 10 s.
void BM_IdleWindowCpu (benchmark::State& state, const char* plugin, float scale)
{
    for (auto _ : state)
    {
        juce::StringArray command { "xvfb-run", "-a", "-s", "-screen 0 2400x1600x24", SOLVANE_HOST_PATH, "gui", plugin,
                                    "--screenshot", juce::File::createTempFile (".png").getFullPathName(), "--idle-cpu", "10" };

        if (scale != 1.0f)
            command.addArray ({ "--scale", juce::String (scale) });

        juce::ChildProcess host;

        if (! host.start (command))
        {
            state.SkipWithError ("cannot start xvfb-run");
            return;
        }

        const auto output = host.readAllProcessOutput();
        const auto line = output.fromFirstOccurrenceOf ("idle window CPU: ", false, false);

        // A run the machine's load swamped measured nothing.
        if (line.isEmpty() || line.startsWith ("not measured"))
        {
            state.SkipWithError (output.toRawUTF8());
            return;
        }

        state.counters["window_pct"] = line.getDoubleValue();
        state.counters["without_window_pct"] = line.fromFirstOccurrenceOf ("besides audio: ", false, false).getDoubleValue();
        state.counters["window_wakeups_per_s"] =
            output.fromFirstOccurrenceOf ("idle window wake-ups: ", false, false).getDoubleValue();
    }
}
} // namespace

BENCHMARK (BM_TickPaintWholePanel)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_TickPaintChangedRegions)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DecodeImagesForFirstPicture)->Arg (1)->Arg (2)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (BM_DecodedImageBytes)->Arg (1)->Arg (2)->Iterations (1)->Unit (benchmark::kMillisecond);
// Each run is 10 s without and 10 s with the window; on a shared machine single runs scatter by
// a few per cent, so the median of three is what to read.
// The CLAP editor refuses the host's scale (JUCE 7.0.5 gives a peer no scale of its own), so
// the CLAP window is measured at 1x only.
BENCHMARK_CAPTURE (BM_IdleWindowCpu, VST3_1x, SOLVANE_VST3_PATH, 1.0f)->Iterations (1)->Repetitions (3)->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (BM_IdleWindowCpu, VST3_2x, SOLVANE_VST3_PATH, 2.0f)->Iterations (1)->Repetitions (3)->Unit (benchmark::kSecond);
BENCHMARK_CAPTURE (BM_IdleWindowCpu, CLAP_1x, SOLVANE_CLAP_PATH, 1.0f)->Iterations (1)->Repetitions (3)->Unit (benchmark::kSecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
