#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace solvane::host
{
// A host window that keeps the keyboard focus on itself, as Ardour does under a window manager
// with click-to-focus (openbox). The window manager gives the host's window the focus once it
// is mapped, when a window that had the focus goes (a dialog's), and on every press of a mouse
// button in it, before the press goes on to the window under the pointer (the plug-in's), as
// its grab hands it on. The host passes the focus
// to a small window of its own beside the plug-in's (GTK's focus window), so keys reach the
// plug-in only while its own window has taken the focus. Between clicks the focus stays
// wherever the last one left it.
class FocusKeeper : private juce::Timer
{
public:
    // The host's window may still be unmapped: it takes the focus whenever it is mapped.
    explicit FocusKeeper (void* hostWindow);
    ~FocusKeeper() override;

    // How many clicks gave the focus to the host's window.
    int clicksTaken() const noexcept { return takenBack; }

private:
    struct Connection;

    void timerCallback() override;

    std::unique_ptr<Connection> connection;
    bool wasMapped = false;
    int takenBack = 0;
};

// Lays a plain window of another program over an area of the host window, as a menu or
// another window does, for the given time, then takes it away: the area is exposed again and
// the plug-in must draw it anew. Runs the message loop meanwhile through `run`.
void coverWindowArea (void* hostWindow, juce::Rectangle<int> area, int milliseconds,
                      const std::function<void (int)>& run);

// Runs the message loop through `run` until a window other than the host's (a dialog, a menu)
// lies over a point of the host window on the screen, for at most `timeoutMs`; whether one
// came. A click sent before then would land on the window under it.
bool waitForWindowOver (void* hostWindow, juce::Point<int> point, int timeoutMs, const std::function<void (int)>& run);
} // namespace solvane::host
