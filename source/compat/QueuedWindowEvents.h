#pragma once

namespace tarn::compat
{
// JUCE reads its X connection in more places than its input handler (where it looks for
// finished paints, for one). The events such a read takes wait in Xlib's own queue, where the
// host's poll of the connection never sees them: a click or a key then does nothing on screen
// until some later event arrives, which may be never while the user waits for the window.
// handle() gives any waiting events to JUCE's input handler, as the host does when the
// connection has data. Message thread only; elsewhere than X11 it does nothing.
class QueuedWindowEvents
{
public:
    void handle();

private:
    int connection = -1;
};
} // namespace tarn::compat
