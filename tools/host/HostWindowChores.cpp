#include "HostWindowChores.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdexcept>

namespace solvane::host
{
namespace
{
// Whether window lies inside (below) ancestor in the window tree.
bool isInside (Display* display, Window window, Window ancestor)
{
    while (window != None && window != PointerRoot)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return false;

        if (children != nullptr)
            XFree (children);

        if (parent == ancestor)
            return true;

        if (parent == root)
            return false;

        window = parent;
    }

    return false;
}
} // namespace

struct FocusKeeper::Connection
{
    explicit Connection (Window hostWindow) : display (XOpenDisplay (nullptr)), host (hostWindow)
    {
        if (display == nullptr)
            throw std::runtime_error ("the focus keeper cannot open the X display");
    }

    ~Connection() { XCloseDisplay (display); }

    Display* display;
    Window host;
};

FocusKeeper::FocusKeeper (void* hostWindow)
    : connection (std::make_unique<Connection> ((Window) (juce::pointer_sized_uint) hostWindow))
{
    startTimer (4);
}

FocusKeeper::~FocusKeeper()
{
    stopTimer();
}

void FocusKeeper::timerCallback()
{
    auto* display = connection->display;
    Window focused = 0;
    int revert = 0;
    XGetInputFocus (display, &focused, &revert);

    if (focused == connection->host || ! isInside (display, focused, connection->host))
        return;

    XSetInputFocus (display, connection->host, RevertToParent, CurrentTime);
    XSync (display, False);
    ++takenBack;
}

void coverWindowArea (void* hostWindow, juce::Rectangle<int> area, int milliseconds,
                      const std::function<void (int)>& run)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        throw std::runtime_error ("cannot open the X display to cover the window");

    const auto host = (Window) (juce::pointer_sized_uint) hostWindow;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates (display, host, DefaultRootWindow (display), area.getX(), area.getY(), &x, &y, &child);

    // Override-redirect, as a menu is: no window manager moves or decorates it.
    XSetWindowAttributes attributes {};
    attributes.override_redirect = True;
    attributes.background_pixel = 0x00c8ff30;
    const auto cover = XCreateWindow (display, DefaultRootWindow (display), x, y, (unsigned) area.getWidth(),
                                      (unsigned) area.getHeight(), 0, CopyFromParent, InputOutput, CopyFromParent,
                                      CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised (display, cover);
    XSync (display, False);
    run (milliseconds);

    XUnmapWindow (display, cover);
    XDestroyWindow (display, cover);
    XSync (display, False);
    XCloseDisplay (display);
}
} // namespace solvane::host
