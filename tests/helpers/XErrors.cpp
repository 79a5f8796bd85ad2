/*
 * Installs a process-wide Xlib error handler that discards every error, and gives a window the
 * input focus through a short-lived display connection.
 */
#include "XErrors.h"

#include <X11/Xlib.h>

namespace solvane::test
{
void ignoreXErrors()
{
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
}

void focusAsWindowManager (void* nativeWindow)
{
    if (auto* display = XOpenDisplay (nullptr))
    {
        XSetInputFocus (display, (Window) nativeWindow, RevertToParent, CurrentTime);
        // XSync waits for the server to handle the focus request before the connection closes.
        XSync (display, False);
        XCloseDisplay (display);
    }
}
} // namespace solvane::test
