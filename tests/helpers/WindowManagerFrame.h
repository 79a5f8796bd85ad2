#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <optional>

namespace solvane::test
{
// Does to a top-level window what a window manager does as it takes the window on, before it
// has placed it: puts the window into a frame of its own at the screen's top-left corner, so
// the X server reports the window there. The frame goes (and the window back to the root) at
// the end. Link X11 and add WindowManagerFrame.cpp to the test program to use it.
class WindowManagerFrame
{
public:
    explicit WindowManagerFrame (void* nativeWindow);
    ~WindowManagerFrame();

    // Where the window asks to be put, as a window manager reads it (WM_NORMAL_HINTS); none
    // when it asks for no place.
    std::optional<juce::Point<int>> requestedPosition() const;

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};
} // namespace solvane::test
