/*
 * Opens the host's own X connection with a mapped window, installs one of three process-wide error
 * handlers, and keeps the handler it replaced so the destructor can put it back. The handlers find
 * this connection's State through the file-scope pointer current. That pointer is set before a
 * handler is installed and cleared after the old handler is restored. Errors are sorted by the
 * Display they arrived on and recorded under State's lock.
 */
#include "HostXConnection.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace solvane::test
{
struct HostXConnection::State
{
    HostErrorHandling handling = HostErrorHandling::logs;
    Display* display = nullptr;
    Window window = 0;
    bool windowDestroyed = false;
    // previous is the handler the destructor restores; installed is the address Xlib reports for
    // the handler this host set, which handlerIsTheHosts compares against.
    XErrorHandler previous = nullptr, installed = nullptr;
    int caused = 0;

    // Guards the two error records below, which note writes from inside the handler and the
    // getters read.
    std::mutex lock;
    int errorsOfThisConnection = 0;
    std::vector<std::string> errorsOfOthers;
};

namespace
{
// Xlib's handler is one for the process, and so is the host this stands for.
std::atomic<HostXConnection::State*> current { nullptr };

std::string describe (const XErrorEvent& error)
{
    char text[128] {};
    // Text longer than the 128-byte buffer is cut off by snprintf.
    std::snprintf (text, sizeof (text), "error %d of request %d.%d about 0x%lx",
                   (int) error.error_code, (int) error.request_code, (int) error.minor_code, error.resourceid);
    return text;
}

void note (Display* display, const XErrorEvent& error)
{
    auto* state = current.load();

    if (state == nullptr)
        return;

    const std::lock_guard<std::mutex> guard (state->lock);

    // An error counts as this connection's only when it came on the very Display this host opened;
    // any other, such as the plug-in's, is kept as a description.
    if (display == state->display)
        ++state->errorsOfThisConnection;
    else
        state->errorsOfOthers.push_back (describe (error));
}

int endTheProgram (Display*, XErrorEvent* error)
{
    std::fprintf (stderr, "The host received an X error and ends: %s\n", describe (*error).c_str());
    // _Exit ends the process at once without running destructors, so the previous handler is never
    // restored.
    std::_Exit (1);
}

int logAndGoOn (Display* display, XErrorEvent* error)
{
    std::fprintf (stderr, "The host received an X error: %s\n", describe (*error).c_str());
    note (display, *error);
    return 0;
}
} // namespace

HostXConnection::HostXConnection (HostErrorHandling handling)
    : state (new State)
{
    state->handling = handling;
    state->display = XOpenDisplay (nullptr);

    // With no X server the object only reports that through exists(): no window, no handler, and
    // current is left as it was.
    if (state->display == nullptr)
        return;

    state->window = XCreateSimpleWindow (state->display, DefaultRootWindow (state->display), 0, 0, 1000, 400, 0, 0, 0);
    XMapWindow (state->display, state->window);
    // Waits until the server has created and mapped the window before a test uses it.
    XSync (state->display, False);

    current = state;

    switch (handling)
    {
        case HostErrorHandling::xlibDefault:    state->previous = XSetErrorHandler (nullptr); break;
        case HostErrorHandling::endsTheProgram: state->previous = XSetErrorHandler (endTheProgram); break;
        case HostErrorHandling::logs:           state->previous = XSetErrorHandler (logAndGoOn); break;
    }

    // Xlib's own handler has an address of its own once installed.
    state->installed = XSetErrorHandler (nullptr);
    // XSetErrorHandler only returns the handler it replaces, so the current one is read by
    // swapping in the default and then reinstalling what came back.
    XSetErrorHandler (state->installed);
}

HostXConnection::~HostXConnection()
{
    if (state->display != nullptr)
    {
        XSetErrorHandler (state->previous);
        // Cleared only after the old handler is back, so no handler of this host can still reach a
        // State about to be deleted.
        current = nullptr;

        if (! state->windowDestroyed)
            XDestroyWindow (state->display, state->window);

        XCloseDisplay (state->display);
    }

    delete state;
}

bool HostXConnection::exists() const
{
    return state->display != nullptr;
}

HostErrorHandling HostXConnection::handling() const
{
    return state->handling;
}

void* HostXConnection::window() const
{
    return reinterpret_cast<void*> (state->window);
}

void HostXConnection::destroyWindow()
{
    if (state->windowDestroyed)
        return;

    XDestroyWindow (state->display, state->window);
    XSync (state->display, False);
    // Keeps the destructor from destroying the same window a second time.
    state->windowDestroyed = true;
}

void HostXConnection::causeAnError()
{
    // The other handlers end the process on the first error, so only a logging host can cause one
    // and carry on.
    if (state->handling != HostErrorHandling::logs)
        return;

    // A window that existed and is gone cannot be mapped.
    const auto gone = XCreateSimpleWindow (state->display, DefaultRootWindow (state->display), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow (state->display, gone);
    XMapWindow (state->display, gone);
    // The round trip brings the error to the handler before this returns, so
    // errorsOfThisConnection already includes it.
    XSync (state->display, False);
    ++state->caused;
}

int HostXConnection::errorsCaused() const
{
    return state->caused;
}

int HostXConnection::errorsOfThisConnection() const
{
    const std::lock_guard<std::mutex> guard (state->lock);
    return state->errorsOfThisConnection;
}

std::vector<std::string> HostXConnection::errorsOfOtherConnections() const
{
    const std::lock_guard<std::mutex> guard (state->lock);
    return state->errorsOfOthers;
}

bool HostXConnection::handlerIsTheHosts() const
{
    const auto now = XSetErrorHandler (state->installed);
    XSetErrorHandler (now);
    // True only when the handler found is this host's; whichever was found is reinstalled.
    return now == state->installed;
}
} // namespace solvane::test
