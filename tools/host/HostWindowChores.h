#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace solvane::host
{
// A host window that keeps the keyboard focus on itself, as hosts under a window manager with
// click-to-focus do: every press of a mouse button in it first gives the input focus to the
// host's own window, then goes on to the window under the pointer (the plug-in's), as the
// window manager's grab hands it on. Between clicks the focus stays wherever the last one
// left it; keys reach the plug-in's window while the pointer is over it even when the host's
// window has the focus, since X hands them to the window under the pointer inside it.
class FocusKeeper : private juce::Timer
{
public:
    explicit FocusKeeper (void* hostWindow);
    ~FocusKeeper() override;

    // How many clicks gave the focus to the host's window.
    int clicksTaken() const noexcept { return takenBack; }

private:
    struct Connection;

    void timerCallback() override;

    std::unique_ptr<Connection> connection;
    int takenBack = 0;
};

// Lays a plain window of another program over an area of the host window, as a menu or
// another window does, for the given time, then takes it away: the area is exposed again and
// the plug-in must draw it anew. Runs the message loop meanwhile through `run`.
void coverWindowArea (void* hostWindow, juce::Rectangle<int> area, int milliseconds,
                      const std::function<void (int)>& run);
} // namespace solvane::host
