#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace solvane::test
{
// Puts a component on the desktop as a real top-level window of the test's X server
// (xvfb-run) and drives it as a user would: pointer and key events enter through the
// window's peer, so hover, press, release, focus and key dispatch take JUCE's own paths.
// Positions are in the component's coordinates. Link X11 and add DesktopWindow.cpp and
// XErrors.cpp to the test program to use it.
class DesktopWindow
{
public:
    explicit DesktopWindow (juce::Component& content);
    ~DesktopWindow();

    juce::ComponentPeer& peer() const;

    // Moves the pointer; with a button held (after press) that is a drag.
    void moveTo (juce::Point<float> position);
    void press (juce::Point<float> position, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);
    void release (juce::Point<float> position);

    // A move to the position, a press and a release there.
    void click (juce::Point<float> position, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);

    // The pointer leaves the window.
    void leave();

    // Sends the key to whatever has the keyboard focus; true when something used it.
    bool pressKey (const juce::KeyPress& key);

    // Runs the message loop for a while, so posted messages and timers are delivered.
    static void runMessageLoop (int milliseconds);

private:
    void send (juce::Point<float> position, juce::ModifierKeys buttons, int gapMs);

    juce::Component& component;
    juce::int64 eventTime;
    juce::ModifierKeys heldButtons;
};
} // namespace solvane::test
