#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace solvane::test
{
// The window a GTK host embeds a plug-in's view in, on an X connection of the host's own, and
// what the host does when the user closes it: the window has the keyboard focus, the host
// tells the plug-in's window that it lost the focus (an XEmbed message) and destroys its own
// window. The plug-in reads that message later, from the host's run loop; JUCE then asks the X
// server which window has the focus and, about that window, where it sits (XQueryTree). Host
// and plug-in talk to the server over connections of their own, so the server now and then
// destroys the window between those two questions: the second one fails with BadWindow, and
// GTK's X error handler ends the host.
//
// close() makes that order certain: the plug-in's X connection is tapped, and the window is
// destroyed just before the server gets the plug-in's question about it. The tap cannot hand
// the connection back while the plug-in may still use it, so it stays until the plug-in closes
// the connection: use this in a test that runs in a process of its own (runOnOwnDisplay), with
// a window manager, without which JUCE asks for window properties that do not exist.
// Link X11 and add ClosingHostWindow.cpp to the test program to use it.
class ClosingHostWindow
{
public:
    ClosingHostWindow();
    ~ClosingHostWindow();

    bool exists() const;
    void* handle() const;

    // The window takes the keyboard focus, as a click into it gives it, and keeps it while the
    // host's run loop runs: the plug-in's editor takes the focus when it opens, and back for a
    // moment after, until it has given up. False when the window never kept it.
    bool takeFocus (const std::function<void()>& runHostLoop);

    // Closes the window as described above (the plug-in's X connection is one of the
    // descriptors it gave its host) and runs the host's loop a moment at a time until the
    // plug-in has asked about the window, for at most five seconds. Meanwhile X errors go to
    // a handler that ends the program as GTK's does; the one from before is back on return,
    // when the host would remove the plug-in's view. True when the plug-in asked.
    bool close (const std::vector<int>& pluginDescriptors, const std::function<void()>& runHostLoopBriefly);

private:
    struct Connection;
    class Tap;

    std::unique_ptr<Connection> connection;
    std::shared_ptr<Tap> tap;
};
} // namespace solvane::test
