/*
 * Opens its own Xlib connection and does what a window manager does: it reparents a client window
 * into a new top-level frame at the root's origin, and it reads back the window's WM_NORMAL_HINTS.
 * Connection holds the display and the ids of the client and the frame. The constructor, the
 * destructor and requestedPosition all check the display first, so with no X server the object
 * does nothing and requestedPosition reports no place.
 */
#include "WindowManagerFrame.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace solvane::test
{
struct WindowManagerFrame::Connection
{
    Display* display = XOpenDisplay (nullptr);
    Window client = 0;
    Window frame = 0;
};

WindowManagerFrame::WindowManagerFrame (void* nativeWindow) : connection (std::make_unique<Connection>())
{
    auto* display = connection->display;

    if (display == nullptr)
        return;

    // The native handle is a Window id carried in a pointer, so it is converted through
    // pointer_sized_uint.
    connection->client = (Window) (juce::pointer_sized_uint) nativeWindow;
    XWindowAttributes attributes {};
    XGetWindowAttributes (display, connection->client, &attributes);

    XSetWindowAttributes frameAttributes {};
    // jmax keeps the frame at least 1x1, because X refuses windows of zero size. A failed
    // attribute query leaves the zeroed width and height.
    connection->frame = XCreateWindow (display, DefaultRootWindow (display), 0, 0, (unsigned) juce::jmax (1, attributes.width),
                                       (unsigned) juce::jmax (1, attributes.height), 0, CopyFromParent, InputOutput,
                                       CopyFromParent, 0, &frameAttributes);
    XReparentWindow (display, connection->client, connection->frame, 0, 0);
    XMapWindow (display, connection->frame);
    // XSync flushes the requests and waits until the server has handled them, so the window is
    // already inside the frame when the constructor returns.
    XSync (display, False);
}

WindowManagerFrame::~WindowManagerFrame()
{
    if (auto* display = connection->display)
    {
        XDestroyWindow (display, connection->frame);
        XCloseDisplay (display);
    }
}

std::optional<juce::Point<int>> WindowManagerFrame::requestedPosition() const
{
    XSizeHints hints {};
    long supplied = 0;

    // Either a user-specified or a program-specified position counts. A window with neither flag
    // asks for no place.
    if (connection->display == nullptr || XGetWMNormalHints (connection->display, connection->client, &hints, &supplied) == 0
        || (hints.flags & (USPosition | PPosition)) == 0)
        return std::nullopt;

    return juce::Point<int> (hints.x, hints.y);
}
} // namespace solvane::test
