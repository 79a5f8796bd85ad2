// The window system's own declarations come with JUCE's, before anything includes those.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "compat/XErrorGuard.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <thread>
#include <vector>

namespace
{
std::vector<int> errorsTheHostSaw;

int hostHandler (::Display*, XErrorEvent* error)
{
    errorsTheHostSaw.push_back (error->error_code);
    return 0;
}

// A window that existed and is gone, as a host's window the plug-in still asks about.
::Window goneWindow (::Display* display)
{
    const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow (display, window);
    XSync (display, False);
    return window;
}

// A request on the connection that fails with BadWindow, or else with BadPixmap, and the
// round trip that brings the error.
void fail (::Display* display, int error)
{
    const auto window = goneWindow (display);

    if (error == BadWindow)
    {
        XWindowAttributes attributes {};
        XGetWindowAttributes (display, window, &attributes);
    }
    else
    {
        XFreePixmap (display, window);
    }

    XSync (display, False);
}

// The plug-in's connection is JUCE's; the host has one of its own. Only the plug-in's
// BadWindow errors on the guarded thread, in any of the nested scopes, stay from the host.
TEST (XErrorGuard, KeepsOnlyThePluginsBadWindowOnTheGuardedThreadFromTheHost)
{
    auto* plugin = juce::XWindowSystem::getInstance()->getDisplay();
    auto* host = XOpenDisplay (nullptr);

    if (plugin == nullptr || host == nullptr)
        GTEST_SKIP() << "needs an X display";

    const auto previous = XSetErrorHandler (hostHandler);
    errorsTheHostSaw.clear();

    {
        const tarn::compat::XErrorGuard outer;

        {
            const tarn::compat::XErrorGuard inner;
            fail (plugin, BadWindow);
        }

        fail (plugin, BadWindow);
        fail (plugin, BadPixmap);
        fail (host, BadWindow);
        std::thread ([plugin] { fail (plugin, BadWindow); }).join();
    }

    fail (plugin, BadWindow);
    EXPECT_EQ (errorsTheHostSaw, (std::vector<int> { BadPixmap, BadWindow, BadWindow, BadWindow }));
    EXPECT_EQ (XSetErrorHandler (previous), &hostHandler) << "the host's handler is back once the scopes ended";
    XCloseDisplay (host);
}
} // namespace
