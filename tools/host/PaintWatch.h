#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <memory>

namespace solvane::host
{
// Tells when a plug-in has drawn the whole of its window since a moment the host chose, as
// the X server saw it. A plug-in paints inside the host's message loop but its drawing goes
// out on an X connection of its own, later; a window resized to a new scale also takes its
// first picture far longer than later ones. No wait of a fixed length covers both on a busy
// machine, and a screenshot taken too early shows the old picture in a corner of the new size.
//
// The watch follows the windows the plug-in's editor lives in (the children of the host's
// window) through the X DAMAGE extension, on a connection of its own, and keeps the area drawn
// into them since start(). The host's own drawing into its window never counts: the server
// clips it away from the children. The windows are taken to have no background, as JUCE makes
// them: the server then draws nothing of its own into a part of a window that a resize uncovers.
class PaintWatch
{
public:
    explicit PaintWatch (void* hostWindow);
    ~PaintWatch();

    PaintWatch (const PaintWatch&) = delete;
    PaintWatch& operator= (const PaintWatch&) = delete;

    // False where the server lacks the extension; isPaintedWhole then never turns true.
    bool isAvailable() const noexcept;

    // Forgets everything drawn so far.
    void start();

    // Whether every pixel of an area of the host's window (all of it, at its size, or a part)
    // lies in a child window the plug-in has drawn there since start(). Reads the events that
    // arrived meanwhile.
    bool isPaintedWhole (juce::Rectangle<int> windowArea);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};
} // namespace solvane::host
