// The window system's own declarations come with JUCE's, before anything includes those.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "XErrorGuard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
 #include <atomic>
 #include <mutex>
#endif

namespace tarn::compat
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
// Xlib has one error handler for the whole process, so ours is installed when the first scope
// on any thread begins and the host's is put back when the last one ends.
std::mutex installation;
int scopes = 0;
bool installed = false;

// The handler ours hands errors on to. Kept after the last scope ends: whoever installed a
// handler of their own meanwhile (JUCE, when it opens its connection) may call ours later.
std::atomic<XErrorHandler> hostHandler { nullptr };

thread_local int scopesOnThisThread = 0;

bool isPluginConnection (::Display* display)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr && display == windowSystem->getDisplay();
}

int dropBadWindow (::Display* display, XErrorEvent* error)
{
    if (scopesOnThisThread > 0 && error->error_code == BadWindow && isPluginConnection (display))
        return 0;

    if (auto* handler = hostHandler.load())
        return handler (display, error);

    return 0;
}
} // namespace

XErrorGuard::XErrorGuard()
{
    ++scopesOnThisThread;
    const std::lock_guard<std::mutex> lock (installation);

    if (scopes++ > 0)
        return;

    // Without JUCE's X connection there is nothing to guard, and no X library to ask.
    if (auto* x11 = juce::X11Symbols::getInstanceWithoutCreating())
    {
        const auto previous = x11->xSetErrorHandler (dropBadWindow);

        if (previous != dropBadWindow)
            hostHandler = previous;

        installed = true;
    }
}

XErrorGuard::~XErrorGuard()
{
    --scopesOnThisThread;
    const std::lock_guard<std::mutex> lock (installation);

    if (--scopes > 0 || ! installed)
        return;

    installed = false;

    if (auto* x11 = juce::X11Symbols::getInstanceWithoutCreating())
    {
        // A handler installed during the scope stays; it may hand errors on to ours.
        const auto current = x11->xSetErrorHandler (hostHandler.load());

        if (current != dropBadWindow)
            x11->xSetErrorHandler (current);
    }
}
#else
XErrorGuard::XErrorGuard() = default;
XErrorGuard::~XErrorGuard() = default;
#endif
} // namespace tarn::compat
