// The test host's watch over what a plug-in has drawn into its window, against plain X
// windows drawn by hand: a screenshot waits for it, so an early "whole" is a stale picture.
#include "OwnDisplay.h"
#include "PaintWatch.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace solvane::host
{
namespace
{
// A host window with one child in it, both without a background, as JUCE makes its windows.
// The tests run on an X server of their own: on a shared one, another test's window over
// these would clip the drawing, and with it the damage the watch sees.
class PaintWatchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        display = XOpenDisplay (nullptr);

        if (display == nullptr)
            GTEST_SKIP() << "needs an X display (scripts/test runs the tests under xvfb-run)";

        host = makeWindow (DefaultRootWindow (display), 200, 100);
        child = makeWindow (host, 200, 100);
        gc = XCreateGC (display, child, 0, nullptr);
        XSync (display, False);
    }

    void TearDown() override
    {
        if (display == nullptr)
            return;

        XFreeGC (display, gc);
        XDestroyWindow (display, host);
        XCloseDisplay (display);
    }

    Window makeWindow (Window parent, int width, int height)
    {
        XSetWindowAttributes attributes {};
        attributes.background_pixmap = None;
        const auto window = XCreateWindow (display, parent, 0, 0, (unsigned) width, (unsigned) height, 0, CopyFromParent,
                                           InputOutput, CopyFromParent, CWBackPixmap, &attributes);
        XMapWindow (display, window);
        return window;
    }

    void fill (Window window, juce::Rectangle<int> area)
    {
        XFillRectangle (display, window, gc, area.getX(), area.getY(), (unsigned) area.getWidth(), (unsigned) area.getHeight());
        XSync (display, False);
    }

    Display* display = nullptr;
    Window host = 0, child = 0;
    GC gc {};
};

TEST_F (PaintWatchTest, DISABLED_WholeOnlyOnceTheChildIsDrawnAllOverSinceTheStart)
{
    PaintWatch watch ((void*) (juce::pointer_sized_uint) host);
    ASSERT_TRUE (watch.isAvailable());
    const juce::Rectangle<int> window (200, 100);

    fill (child, window);
    watch.start();
    EXPECT_FALSE (watch.isPaintedWhole (window)) << "what was drawn before the start counts for nothing";

    fill (child, { 0, 0, 120, 100 });
    EXPECT_FALSE (watch.isPaintedWhole (window));

    // The host's own drawing is not the plug-in's picture.
    fill (host, window);
    EXPECT_FALSE (watch.isPaintedWhole (window));

    fill (child, { 100, 0, 100, 100 });
    EXPECT_TRUE (watch.isPaintedWhole (window));
}

TEST_F (PaintWatchTest, DISABLED_AWindowThatGrowsIsWholeWhenItsNewPartIsDrawn)
{
    PaintWatch watch ((void*) (juce::pointer_sized_uint) host);
    ASSERT_TRUE (watch.isAvailable());
    watch.start();
    fill (child, { 0, 0, 200, 100 });

    const juce::Rectangle<int> larger (400, 200);
    XResizeWindow (display, host, 400, 200);
    XResizeWindow (display, child, 400, 200);
    XSync (display, False);
    EXPECT_FALSE (watch.isPaintedWhole (larger));

    fill (child, { 200, 0, 200, 200 });
    EXPECT_FALSE (watch.isPaintedWhole (larger));

    fill (child, { 0, 100, 200, 100 });
    EXPECT_TRUE (watch.isPaintedWhole (larger));
}
TEST (PaintWatchOnOwnDisplay, RunsEachWatchTestOnAServerOfItsOwn)
{
    if (! solvane::test::canStartOwnDisplay())
        GTEST_SKIP() << "needs Xvfb (scripts/setup installs it)";

    for (const auto* name : { "WholeOnlyOnceTheChildIsDrawnAllOverSinceTheStart", "AWindowThatGrowsIsWholeWhenItsNewPartIsDrawn" })
        EXPECT_TRUE (solvane::test::runOnOwnDisplay (juce::String ("PaintWatchTest.DISABLED_") + name)) << name;
}
} // namespace
} // namespace solvane::host
