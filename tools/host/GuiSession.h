#pragma once

#include "HostedPlugin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace solvane::host
{
class PaintWatch;
class FocusKeeper;

// A plug-in's editor in a bare top-level X window (shown from the start, empty until the editor
// opens), as in a host's plug-in window, with audio
// running through the plug-in in real time (a 220 Hz tone at -18 dBFS, 512-sample blocks at
// 48 kHz, processed on the message thread as they fall due). The window follows the editor
// when the plug-in resizes it. Failures throw std::runtime_error with the reason.
class GuiSession
{
public:
    explicit GuiSession (HostedPlugin& plugin);
    ~GuiSession();

    // Audio and the message loop, without an editor.
    void startAudio();

    // Opens the editor at a scale (1 unless the host scales it); its size.
    juce::Rectangle<int> openEditor (float scale = 1.0f);
    void closeEditor();

    // The host resizes the window (see HostedPlugin::resizeEditor); the size the editor took.
    juce::Rectangle<int> resizeEditor (int width, int height);

    // Runs the message loop until the window has that size and, after a host resize, until
    // the X server shows the plug-in's picture drawn whole at that size (otherwise a little
    // longer, for the plug-in to paint); fails after the timeout. A busy machine can take far
    // longer than usual to deliver the events behind a resize and the picture after it.
    void waitForSize (juce::Rectangle<int> size, int timeoutMs = 10000);

    // From now on the host follows what the plug-in draws, for waitForPaint: a program that
    // clicks or types starts after this, so whatever the plug-in draws in answer counts.
    void watchPaint();

    // Runs the message loop until the X server has seen the plug-in draw every pixel of an
    // area of the window since watchPaint(); fails after the timeout. A card opening or
    // closing redraws all of the window, so this waits for the picture that answers a click
    // rather than for a moment that a busy machine can take far longer to reach.
    void waitForPaint (juce::Rectangle<int> area, int timeoutMs = 10000);

    // Runs the message loop until a window other than the host's (a dialog, a menu) lies over
    // a point of the window; fails after the timeout. A click meant for that window waits for
    // it: a busy machine can take longer than any pause to put it on the screen.
    void waitForWindowOver (juce::Point<int> point, int timeoutMs = 10000);

    // Runs the message loop, and the audio when started, for a while.
    void run (int milliseconds);

    // Before the editor opens: from now on the window behaves as Ardour's plug-in window under
    // a click-to-focus window manager (FocusKeeper): it takes the keyboard focus for itself
    // when it is mapped and on every click, before the plug-in's window sees the press. The
    // editor then opens as Ardour opens it: the host's message loop runs between the plug-in
    // making its view and the view going into the window, which is still unmapped and is
    // mapped a moment later. On how many clicks the window took the focus.
    void keepFocusOnHostWindow();
    int focusTakenOnClicks() const;

    // Lays another program's window over an area of the window for a while, then takes it away.
    void coverArea (juce::Rectangle<int> area, int milliseconds);

    // Runs a program (its arguments split at spaces, "{window}" standing for the window's X
    // id) while the message loop runs; it must end with code 0 within 30 seconds. No shell.
    void runProgram (const juce::String& commandLine);

    // What the X server shows of the window, and of the whole screen.
    juce::Image screenshot();
    juce::Image screenshotOfScreen();

    // A control change in the next audio block, at a sample within it (0 to 511).
    void sendController (int sampleInBlock, int channel, int controller, int value);

    // Over the next `milliseconds`, as shares of one core: the process's CPU time, and the
    // time spent in the plug-in's audio processing within it. Also the times per second a
    // thread of the process went to sleep and was woken again: what an idle window costs is
    // mostly such wake-ups, and their count does not depend on how busy the machine is.
    struct CpuShare
    {
        double process = 0.0;
        double audio = 0.0;
        double wakeUpsPerSecond = 0.0;

        double besidesAudio() const noexcept { return process - audio; }
    };

    CpuShare cpuShareOver (int milliseconds);

    juce::Rectangle<int> windowBounds() const { return window.getBounds(); }

private:
    class AudioFeed;

    HostedPlugin& plugin;
    juce::Component window;
    std::unique_ptr<AudioFeed> audio;
    std::unique_ptr<juce::ComponentListener> follower;
    std::unique_ptr<PaintWatch> paintWatch;
    std::unique_ptr<FocusKeeper> focusKeeper;
    bool pictureAwaited = false;
    bool editorOpen = false;
    bool windowSettled = false;
};
} // namespace solvane::host
