// The animation timer that rides on the window's display refresh: it ticks at about its
// interval off screen, in a window and again after the window has gone, and never after it
// stops or its component is gone.
#include "DesktopWindow.h"
#include "uikit/FrameTimer.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using solvane::test::DesktopWindow;

struct Ticking : juce::Component, tarn::FrameTimer
{
    Ticking() : tarn::FrameTimer (static_cast<juce::Component&> (*this)) { setSize (120, 80); }
    void timerCallback() override { ++ticks; }
    int ticks = 0;
};

constexpr int interval = 33;
constexpr int runMs = 660;

// About twenty ticks in the run; a shared machine may delay some, and a tick may come a
// frame early or late, but never twice per frame nor once in a few intervals.
void expectTicksAtTheInterval (Ticking& ticking, const char* where)
{
    ticking.ticks = 0;
    DesktopWindow::runMessageLoop (runMs);
    EXPECT_GE (ticking.ticks, runMs / interval / 3) << where;
    EXPECT_LE (ticking.ticks, runMs / interval * 3 / 2 + 1) << where;
}
} // namespace

TEST (FrameTimer, TicksOffScreenInAWindowAndAfterItUntilStopped)
{
    Ticking ticking;
    EXPECT_FALSE (ticking.isTimerRunning());

    ticking.startTimer (interval);
    EXPECT_TRUE (ticking.isTimerRunning());
    EXPECT_EQ (ticking.getTimerInterval(), interval);
    expectTicksAtTheInterval (ticking, "off screen");

    {
        const DesktopWindow window (ticking);
        expectTicksAtTheInterval (ticking, "in a window");
    }

    ASSERT_EQ (ticking.getPeer(), nullptr);
    expectTicksAtTheInterval (ticking, "after the window");

    // Stopped in a window, it stays stopped when the window goes.
    {
        const DesktopWindow window (ticking);
        ticking.stopTimer();
        EXPECT_FALSE (ticking.isTimerRunning());
        ticking.ticks = 0;
        DesktopWindow::runMessageLoop (4 * interval);
    }

    DesktopWindow::runMessageLoop (4 * interval);
    EXPECT_EQ (ticking.ticks, 0);
}

// A panel inside the editor's view: the window belongs to its parent.
TEST (FrameTimer, AChildTicksInItsParentsWindowAndDiesWithItRunning)
{
    juce::Component parent;
    parent.setSize (200, 100);
    auto child = std::make_unique<Ticking>();
    parent.addAndMakeVisible (*child);
    child->startTimer (interval);

    const DesktopWindow window (parent);
    expectTicksAtTheInterval (*child, "in its parent's window");

    child.reset();
    DesktopWindow::runMessageLoop (4 * interval);
}
