// How long the plug-in window takes to appear and to change size, as a user waits for it:
// from the editor's construction to its first complete picture, at 1x and 2x pixels (a
// display scaled 200 %), and a resize from 100 % to 200 % with the picture that follows.
//
// The first benchmark is the very first window of the process (fonts made and images
// decoded on the way); the others are later windows, as a host opens them while the
// processor lives.
#include "editor/SolvaneEditor.h"
#include "processor/SolvaneProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// The window as the screen shows it: every component painted into an image of the
// window's size at that many physical pixels per unit.
juce::Image paintWindow (juce::Component& window, float pixelScale)
{
    juce::Image image (juce::Image::RGB, juce::roundToInt ((float) window.getWidth() * pixelScale),
                       juce::roundToInt ((float) window.getHeight() * pixelScale), false);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (pixelScale));
    window.paintEntireComponent (g, true);
    return image;
}

// The processor of the warm benchmarks, kept for their whole run as in a host, so its
// images stay cached between windows; released before JUCE shuts down.
std::unique_ptr<SolvaneProcessor> keptProcessor;

SolvaneProcessor& processor()
{
    if (keptProcessor == nullptr)
        keptProcessor = std::make_unique<SolvaneProcessor>();

    return *keptProcessor;
}

double openAndPaint (SolvaneProcessor& owner, float pixelScale)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    std::unique_ptr<juce::AudioProcessorEditor> editor (owner.createEditorIfNeeded());
    benchmark::DoNotOptimize (paintWindow (*editor, pixelScale));
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    editor.reset();
    return elapsed * 0.001;
}

// The very first window of the process. JUCE makes its Desktop on the way, and on Linux that
// asks gsettings for the desktop theme in a child process when no XSETTINGS manager answers
// (a bare X server such as Xvfb; desktops run one); that part is JUCE's own and is shown
// apart as well as in the total.
void firstWindow (benchmark::State& state)
{
    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        juce::Desktop::getInstance();
        const auto desktopMs = juce::Time::getMillisecondCounterHiRes() - start;

        auto owner = std::make_unique<SolvaneProcessor>();
        state.SetIterationTime (desktopMs * 0.001 + openAndPaint (*owner, (float) state.range (0)));
        state.counters["of_which_juce_desktop_ms"] = desktopMs;
    }
}

// Each window on a new processor after the last one has gone, so the panel's images are
// decoded again (the cache empties with the last processor).
void coldCache (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto owner = std::make_unique<SolvaneProcessor>();
        state.SetIterationTime (openAndPaint (*owner, (float) state.range (0)));
    }
}

// A later window of a processor that lives on: what the user waits for at every opening.
void warm (benchmark::State& state)
{
    auto& owner = processor();
    openAndPaint (owner, (float) state.range (0));

    for (auto _ : state)
        state.SetIterationTime (openAndPaint (owner, (float) state.range (0)));
}

// The host (or the corner grip) takes the window from 1000 x 360 to 2000 x 720.
void resize100To200 (benchmark::State& state)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor().createEditorIfNeeded());
    editor->setSize (2000, 720);
    paintWindow (*editor, 1.0f);

    for (auto _ : state)
    {
        state.PauseTiming();
        editor->setSize (1000, 360);
        paintWindow (*editor, 1.0f);
        state.ResumeTiming();

        editor->setSize (2000, 720);
        benchmark::DoNotOptimize (paintWindow (*editor, 1.0f));
    }
}
} // namespace

// Argument: physical pixels per unit (a display at 100 % or 200 %).
BENCHMARK (firstWindow)->Name ("first_window_of_the_process")->Arg (1)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (coldCache)->Name ("open_to_first_paint_images_not_yet_decoded")->Arg (1)->Arg (2)->Iterations (3)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (warm)->Name ("open_to_first_paint")->Arg (1)->Arg (2)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (resize100To200)->Name ("resize_100_to_200_percent")->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    keptProcessor.reset();
    return 0;
}
