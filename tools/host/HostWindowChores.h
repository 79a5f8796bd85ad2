#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace solvane::host
{
// A host window that keeps the keyboard focus on itself, as some hosts' plug-in windows do:
// whenever the input focus moves into a window inside it (the plug-in's), it takes the focus
// back a few milliseconds later. Keys still reach the plug-in's window while the pointer is
// over it, since X hands them to the window under the pointer inside the focused one.
class FocusKeeper : private juce::Timer
{
public:
    explicit FocusKeeper (void* hostWindow);
    ~FocusKeeper() override;

    // How often the focus was taken back.
    int timesTakenBack() const noexcept { return takenBack; }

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
