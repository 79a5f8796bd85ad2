#include "HostWindowChores.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdexcept>

namespace solvane::host
{

struct FocusKeeper::Connection
{
    explicit Connection (Window hostWindow) : display (XOpenDisplay (nullptr)), host (hostWindow)
    {
        if (display == nullptr)
            throw std::runtime_error ("the focus keeper cannot open the X display");

        // The grab a click-to-focus window manager holds on its clients: each press stops here
        // until it is let through.
        XGrabButton (display, AnyButton, AnyModifier, host, False, ButtonPressMask, GrabModeSync, GrabModeAsync, None, None);

        // The host's focus window (GTK keeps one in each of its windows): a pixel out of
        // sight, outside the plug-in's window, taking the keys while it has the focus. It
        // lies outside the test host's own JUCE window too, since JUCE would pass a focus it
        // gets on to the plug-in's window, as Ardour does not.
        XSetWindowAttributes attributes {};
        attributes.event_mask = KeyPressMask | KeyReleaseMask;
        attributes.override_redirect = True;
        focusWindow = XCreateWindow (display, DefaultRootWindow (display), -1, -1, 1, 1, 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWEventMask | CWOverrideRedirect, &attributes);
        XMapWindow (display, focusWindow);
        XSync (display, False);
    }

    ~Connection()
    {
        XUngrabButton (display, AnyButton, AnyModifier, host);
        XDestroyWindow (display, focusWindow);
        XCloseDisplay (display);
    }

    bool hostIsMapped() const
    {
        XWindowAttributes attributes {};
        return XGetWindowAttributes (display, host, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    bool focusIsWithNone() const
    {
        Window focused = 0;
        int revertTo = 0;
        XGetInputFocus (display, &focused, &revertTo);
        return focused == None || focused == PointerRoot || focused == DefaultRootWindow (display);
    }

    void focusHost() const
    {
        XSetInputFocus (display, focusWindow, RevertToParent, CurrentTime);
    }

    Display* display;
    Window host;
    Window focusWindow = 0;
};

FocusKeeper::FocusKeeper (void* hostWindow)
    : connection (std::make_unique<Connection> ((Window) (juce::pointer_sized_uint) hostWindow))
{
    startTimer (2);
}

FocusKeeper::~FocusKeeper()
{
    stopTimer();
}

void FocusKeeper::timerCallback()
{
    auto* display = connection->display;

    // The window manager gives a window the focus as it maps it, and gives it to a window
    // again when the one that had it goes (a dialog's): the focus never stays with none.
    const auto mapped = connection->hostIsMapped();

    if (mapped && (! wasMapped || connection->focusIsWithNone()))
    {
        connection->focusHost();
        XSync (display, False);
    }

    wasMapped = mapped;

    while (XPending (display) > 0)
    {
        XEvent event {};
        XNextEvent (display, &event);

        if (event.type != ButtonPress)
            continue;

        connection->focusHost();
        XAllowEvents (display, ReplayPointer, CurrentTime);
        XSync (display, False);
        ++takenBack;
    }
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

namespace
{
// The window that holds `window` among the root's children: the window itself, or the frame a
// window manager put it in.
Window topLevelOf (Display* display, Window window)
{
    for (;;)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return None;

        if (children != nullptr)
            XFree (children);

        if (parent == root || parent == None)
            return window;

        window = parent;
    }
}
} // namespace

bool waitForWindowOver (void* hostWindow, juce::Point<int> point, int timeoutMs, const std::function<void (int)>& run)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        throw std::runtime_error ("cannot open the X display to look at the windows");

    const auto host = (Window) (juce::pointer_sized_uint) hostWindow;
    const auto root = DefaultRootWindow (display);
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    auto covered = false;

    for (;;)
    {
        int x = 0, y = 0, unusedX = 0, unusedY = 0;
        Window unused = 0, topmost = 0;
        XTranslateCoordinates (display, host, root, point.x, point.y, &x, &y, &unused);
        // The root's child that is uppermost at that point of the screen.
        XTranslateCoordinates (display, root, root, x, y, &unusedX, &unusedY, &topmost);
        covered = topmost != None && topmost != topLevelOf (display, host);

        if (covered || juce::Time::getMillisecondCounter() > end)
            break;

        run (20);
    }

    XCloseDisplay (display);
    return covered;
}
} // namespace solvane::host
