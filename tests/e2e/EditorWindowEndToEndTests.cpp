// The editor window of both deliverables opened by the test host as a user meets it: at
// 100 % and 200 %, resized by the host, undone from its top bar after a knob drag, and
// opened and closed many times while the audio runs.
#include "HostProgramFixture.h"
#include "ImageChecks.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cmath>

namespace solvane::test
{
namespace
{
using EditorWindow = HostProgramFixture;

// Holds the window at 200 % with the drawer open (the test's own server may be smaller).
const juce::String largeScreen = "2400x1600x24";

bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

float distance (const std::array<float, 3>& a, const std::array<float, 3>& b)
{
    return std::hypot (a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// Every pixel of an area alike in two pictures, give or take a step of rounding.
bool sameArea (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);

            if (std::abs (p.getRed() - q.getRed()) > 2 || std::abs (p.getGreen() - q.getGreen()) > 2
                || std::abs (p.getBlue() - q.getBlue()) > 2)
                return false;
        }

    return true;
}

// The window at 100 % and, resized by the host, at 200 %: the same picture twice the size,
// top bar included. A host size off the window's ratio is adjusted to it.
TEST_F (EditorWindow, BothDeliverablesShowTheWindowAt100And200Percent)
{
    if (! canStartOwnDisplay())
        GTEST_SKIP() << "needs Xvfb (scripts/setup installs it)";

    for (const auto& plugin : editorDeliverables)
    {
        const auto small = scratch ("100.png"), large = scratch ("200.png"), after = scratch ("after.png"),
                   offRatio = scratch ("off-ratio.png");
        const auto run = runHost ({ "gui", plugin, "--screenshot", small.getFullPathName(), "--resize", "2000x720",
                                                 "--snapshot", large.getFullPathName(), "--resize", "1250x775",
                                                 "--snapshot", offRatio.getFullPathName(), "--resize", "1600x900",
                                                 "--after", after.getFullPathName() },
                                   largeScreen);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains ("editor 1000x360")) << run.output;
        EXPECT_TRUE (run.output.contains ("resized to 2000x720: editor 2000x720")) << run.output;
        EXPECT_TRUE (run.output.contains ("resized to 1600x900: editor 1600x576")) << run.output;
        EXPECT_TRUE (run.output.contains ("after: window 1600x576")) << run.output;

        // 1250 x 775 with the drawer closed comes back as 1250 x 450 or, rounded up by the VST3
        // wrapper, 451: the last row is the panel's edge, not a line of the editor's navy fill.
        const auto odd = juce::ImageFileFormat::loadFrom (offRatio);
        ASSERT_GE (odd.getHeight(), 450) << run.output;
        const auto edge = meanColour (odd, { 0, odd.getHeight() - 1, odd.getWidth(), 1 });
        const auto navy = juce::Colour (0xff172036u);
        EXPECT_GT (distance (edge, { navy.getFloatRed() * 255.0f, navy.getFloatGreen() * 255.0f,
                                     navy.getFloatBlue() * 255.0f }), 20.0f)
            << juce::File (plugin).getFileName() << " last row " << edge[0] << " " << edge[1] << " " << edge[2];

        const auto at100 = juce::ImageFileFormat::loadFrom (small);
        const auto at200 = juce::ImageFileFormat::loadFrom (large);
        ASSERT_EQ (at100.getBounds(), juce::Rectangle<int> (1000, 360));
        ASSERT_EQ (at200.getBounds(), juce::Rectangle<int> (2000, 720));

        // Areas of the canvas: the wordmark, the preset name box, the A key, the gain knob, the
        // VU meter, the ADVANCED key. Each looks the same at both sizes.
        const juce::Rectangle<int> areas[] = { { 10, 6, 100, 28 },   { 150, 8, 260, 24 },  { 838, 8, 24, 24 },
                                               { 440, 150, 110, 110 }, { 610, 160, 120, 100 }, { 850, 330, 100, 20 } };

        for (const auto& area : areas)
        {
            const auto a = meanColour (at100, area), b = meanColour (at200, area * 2);
            EXPECT_LT (distance (a, b), 12.0f) << juce::File (plugin).getFileName() << " " << area.toString();
        }
    }
}

// A knob dragged with the pointer, then the top bar's undo key clicked: the parameter the
// plug-in reports is back where it was.
TEST_F (EditorWindow, UndoInTheTopBarTakesBackAKnobDrag)
{
    // The real pointer moves on an X server of the test's own.
    if (! canStartOwnDisplay())
        GTEST_SKIP() << "needs Xvfb (scripts/setup installs it)";

    const juce::String dragGain = "xdotool mousemove --window {window} 492 203 mousedown 1 sleep 0.1 "
                                  "mousemove --window {window} 492 153 sleep 0.1 mousemove --window {window} 492 103 "
                                  "sleep 0.1 mouseup 1";
    const juce::String clickUndo = "xdotool mousemove --window {window} 602 20 click 1";

    for (const auto& plugin : editorDeliverables)
    {
        const auto png = scratch ("editor.png");
        const auto dragged = runHost ({ "gui", plugin, "--screenshot", png.getFullPathName(), "--run", dragGain, "--show", "gain" },
                                      ownScreen);
        EXPECT_EQ (dragged.exitCode, 0) << dragged.output;
        EXPECT_TRUE (dragged.output.contains ("gain: 45 dB\n")) << dragged.output;

        const auto undone = runHost ({ "gui", plugin, "--screenshot", png.getFullPathName(), "--run", dragGain, "--run",
                                       clickUndo, "--show", "gain" },
                                     ownScreen);
        EXPECT_EQ (undone.exitCode, 0) << undone.output;
        EXPECT_TRUE (undone.output.contains ("gain: 20 dB\n")) << undone.output;
    }
}

// Another window laid over the panel and taken away again, as a host's menu or another
// plug-in's window is: the area it covered is drawn anew, and matches a picture never covered
// (the area holds no moving part).
TEST_F (EditorWindow, AnAreaUncoveredIsDrawnAgain)
{
    if (! canStartOwnDisplay())
        GTEST_SKIP() << "needs Xvfb (scripts/setup installs it)";

    const juce::Rectangle<int> covered (20, 50, 560, 280);

    for (const auto& plugin : editorDeliverables)
    {
        const auto before = scratch ("before.png"), after = scratch ("after.png");
        const auto run = runHost ({ "gui", plugin, "--screenshot", before.getFullPathName(), "--cover", "20,50,560,280",
                                    "--snapshot", after.getFullPathName() },
                                  ownScreen);
        ASSERT_EQ (run.exitCode, 0) << run.output;

        const auto a = meanColour (juce::ImageFileFormat::loadFrom (before), covered);
        const auto b = meanColour (juce::ImageFileFormat::loadFrom (after), covered);
        EXPECT_LT (distance (a, b), 2.0f) << juce::File (plugin).getFileName() << ": the cover's green is still there";
        EXPECT_TRUE (sameArea (juce::ImageFileFormat::loadFrom (before), juce::ImageFileFormat::loadFrom (after), covered))
            << juce::File (plugin).getFileName();
    }
}

// Opening and closing the window 200 times while audio runs: no crash, and what the plug-in
// registers with the host (CLAP keeps count) is back to what it was.
TEST_F (EditorWindow, OpensAndClosesTwoHundredTimesWhileAudioRuns)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test runs the tests under xvfb-run)";

    for (const auto& plugin : editorDeliverables)
    {
        const auto run = runHost ({ "gui", plugin, "--screenshot", scratch ("editor.png").getFullPathName(), "--reopen", "200" });
        ASSERT_EQ (run.exitCode, 0) << run.output;

        const auto line = run.output.fromFirstOccurrenceOf ("reopened 200 times: ", false, false).upToFirstOccurrenceOf ("\n", false, false);
        ASSERT_TRUE (line.isNotEmpty()) << run.output;
        EXPECT_EQ (line.upToFirstOccurrenceOf (" before", false, false), line.fromFirstOccurrenceOf ("before, ", false, false)
                                                                              .upToFirstOccurrenceOf (" after", false, false))
            << run.output;
    }
}
} // namespace
} // namespace solvane::test
