#include "ClosingHostWindow.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace solvane::test
{
namespace
{
// GTK's handler for an X error outside its error traps: it reports the error and ends the
// program. This one ends it without the exit handlers, which could wait for the very
// connection the error came from.
int endTheProgramAsGtk (Display* display, XErrorEvent* error)
{
    char text[160] {};
    XGetErrorText (display, error->error_code, text, (int) sizeof (text));
    std::fprintf (stderr,
                  "The program received an X Window System error.\nThe error was '%s'.\n"
                  "  (Details: serial %lu error_code %d request_code %d minor_code %d)\n",
                  text, error->serial, (int) error->error_code, (int) error->request_code, (int) error->minor_code);
    std::_Exit (1);
}

// The X server's connection among a plug-in's descriptors: the socket whose other end is
// another process (JUCE's message queue is a socket pair inside the process).
int xConnectionAmong (const std::vector<int>& descriptors)
{
    for (const auto descriptor : descriptors)
    {
        ucred peer {};
        auto size = (socklen_t) sizeof (peer);

        if (getsockopt (descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.pid > 0 && peer.pid != getpid())
            return descriptor;
    }

    return -1;
}

bool sendAll (int descriptor, const char* data, size_t size)
{
    while (size > 0)
    {
        const auto sent = ::send (descriptor, data, size, MSG_NOSIGNAL);

        if (sent < 0 && errno == EINTR)
            continue;

        if (sent <= 0)
            return false;

        data += sent;
        size -= (size_t) sent;
    }

    return true;
}

ssize_t receive (int descriptor, char* data, size_t size)
{
    for (;;)
    {
        const auto received = ::read (descriptor, data, size);

        if (received >= 0 || errno != EINTR)
            return received;
    }
}
} // namespace

// Between the plug-in's Xlib and the X server: passes every byte on, and runs an action just
// before the server gets the first request of one kind about one window.
class ClosingHostWindow::Tap
{
public:
    // Moves the connection on `descriptor` behind a new tap; null when that fails.
    static std::shared_ptr<Tap> insert (int descriptor)
    {
        int pair[2];

        if (socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
            return {};

        auto tap = std::make_shared<Tap>();
        tap->plugin = pair[1];
        tap->server = fcntl (descriptor, F_DUPFD_CLOEXEC, 0);

        // The plug-in's Xlib keeps its descriptor number and its mode (it reads without
        // blocking); the tap's own ends block.
        const auto statusFlags = fcntl (descriptor, F_GETFL);
        const auto descriptorFlags = fcntl (descriptor, F_GETFD);
        fcntl (pair[0], F_SETFL, statusFlags);

        if (tap->server < 0 || dup2 (pair[0], descriptor) < 0)
        {
            ::close (pair[0]);
            return {};
        }

        fcntl (descriptor, F_SETFD, descriptorFlags);
        ::close (pair[0]);
        fcntl (tap->server, F_SETFL, statusFlags & ~O_NONBLOCK);

        // Until the plug-in closes its connection, however long the tap's owner lives.
        std::thread ([tap] { tap->run(); }).detach();
        return tap;
    }

    ~Tap()
    {
        if (plugin >= 0)
            ::close (plugin);

        if (server >= 0)
            ::close (server);
    }

    void before (uint8_t opcode, uint32_t window, std::function<void()> actionToRun)
    {
        const std::lock_guard<std::mutex> guard (lock);
        awaitedOpcode = opcode;
        awaitedWindow = window;
        action = std::move (actionToRun);
    }

    // Drops the action; one that is running is waited for.
    void cancel()
    {
        const std::lock_guard<std::mutex> guard (lock);
        action = nullptr;
    }

    bool acted() const noexcept { return done.load(); }

private:
    void run()
    {
        pollfd ends[] = { { plugin, POLLIN, 0 }, { server, POLLIN, 0 } };
        std::vector<char> buffer (1 << 16);

        for (;;)
        {
            if (poll (ends, 2, -1) < 0)
            {
                if (errno == EINTR)
                    continue;

                return;
            }

            if (ends[0].revents != 0)
            {
                const auto received = receive (plugin, buffer.data(), buffer.size());

                if (received <= 0 || ! fromPlugin (buffer.data(), (size_t) received))
                    return;
            }

            if (ends[1].revents != 0)
            {
                const auto received = receive (server, buffer.data(), buffer.size());

                if (received <= 0 || ! sendAll (plugin, buffer.data(), (size_t) received))
                    return;
            }
        }
    }

    // Requests go on whole; an unfinished one waits for the rest of it.
    bool fromPlugin (const char* data, size_t size)
    {
        requests.insert (requests.end(), data, data + size);
        size_t whole = 0;

        while (requests.size() - whole >= 4)
        {
            const auto* request = reinterpret_cast<const unsigned char*> (requests.data() + whole);
            const auto left = requests.size() - whole;

            // The length in 4-byte units, the client's byte order being this machine's; 0
            // means a BIG-REQUESTS length in the next four bytes, before the first field.
            uint16_t shortLength = 0;
            std::memcpy (&shortLength, request + 2, sizeof (shortLength));
            size_t length = shortLength * 4u, field = 4;

            if (shortLength == 0)
            {
                if (left < 8)
                    break;

                uint32_t longLength = 0;
                std::memcpy (&longLength, request + 4, sizeof (longLength));
                length = (size_t) longLength * 4u;
                field = 8;
            }

            // Not a request stream after all: everything goes on as it is.
            if (length < field)
            {
                whole = requests.size();
                break;
            }

            if (left < length)
                break;

            uint32_t window = 0;

            if (length >= field + 4)
                std::memcpy (&window, request + field, sizeof (window));

            const std::lock_guard<std::mutex> guard (lock);

            if (action != nullptr && request[0] == awaitedOpcode && window == awaitedWindow)
            {
                if (! sendAll (server, requests.data(), whole))
                    return false;

                requests.erase (requests.begin(), requests.begin() + (std::ptrdiff_t) whole);
                whole = 0;
                std::exchange (action, nullptr)();
                done = true;
            }

            whole += length;
        }

        const auto sent = sendAll (server, requests.data(), whole);
        requests.erase (requests.begin(), requests.begin() + (std::ptrdiff_t) whole);
        return sent;
    }

    int plugin = -1, server = -1;
    std::vector<char> requests;

    std::mutex lock;
    std::function<void()> action;
    uint8_t awaitedOpcode = 0;
    uint32_t awaitedWindow = 0;
    std::atomic<bool> done { false };
};

struct ClosingHostWindow::Connection
{
    Display* display = nullptr;
    Window window = 0;
    std::atomic<bool> destroyed { false };
    XErrorHandler previousHandler = nullptr;
    bool handlerInstalled = false;
};

ClosingHostWindow::ClosingHostWindow()
    : connection (std::make_unique<Connection>())
{
    connection->display = XOpenDisplay (nullptr);

    if (connection->display == nullptr)
        return;

    connection->window = XCreateSimpleWindow (connection->display, DefaultRootWindow (connection->display), 0, 0, 1000, 400, 0, 0, 0);
    XMapWindow (connection->display, connection->window);
    XSync (connection->display, False);
}

ClosingHostWindow::~ClosingHostWindow()
{
    if (tap != nullptr)
        tap->cancel();

    if (connection->display == nullptr)
        return;

    if (connection->handlerInstalled)
        XSetErrorHandler (connection->previousHandler);

    if (! connection->destroyed)
        XDestroyWindow (connection->display, connection->window);

    XCloseDisplay (connection->display);
}

bool ClosingHostWindow::exists() const
{
    return connection->display != nullptr;
}

void* ClosingHostWindow::handle() const
{
    return reinterpret_cast<void*> (connection->window);
}

bool ClosingHostWindow::takeFocus (const std::function<void()>& runHostLoop)
{
    const auto hasFocus = [this]
    {
        Window focused = 0;
        int revertTo = 0;
        XGetInputFocus (connection->display, &focused, &revertTo);
        return focused == connection->window;
    };

    for (int attempt = 0; attempt < 20; ++attempt)
    {
        XSetInputFocus (connection->display, connection->window, RevertToParent, CurrentTime);
        XSync (connection->display, False);
        runHostLoop();

        if (hasFocus())
            return true;
    }

    return false;
}

bool ClosingHostWindow::close (const std::vector<int>& pluginDescriptors, const std::function<void()>& runHostLoopBriefly)
{
    auto* display = connection->display;
    Window root = 0, parent = 0, * children = nullptr;
    unsigned int childCount = 0;

    if (display == nullptr || XQueryTree (display, connection->window, &root, &parent, &children, &childCount) == 0)
        return false;

    const auto pluginWindow = childCount > 0 ? children[0] : Window {};
    XFree (children);
    const auto descriptor = xConnectionAmong (pluginDescriptors);

    if (pluginWindow == 0 || descriptor < 0 || (tap = Tap::insert (descriptor)) == nullptr)
        return false;

    // On the tap's thread, while the plug-in waits for the server's answer on the main thread.
    tap->before (X_QueryTree, (uint32_t) connection->window, [state = connection.get()]
    {
        XDestroyWindow (state->display, state->window);
        XSync (state->display, False);
        state->destroyed = true;
    });

    connection->previousHandler = XSetErrorHandler (endTheProgramAsGtk);
    connection->handlerInstalled = true;

    XEvent focusOut {};
    focusOut.xclient.type = ClientMessage;
    focusOut.xclient.window = pluginWindow;
    focusOut.xclient.message_type = XInternAtom (display, "_XEMBED", False);
    focusOut.xclient.format = 32;
    focusOut.xclient.data.l[0] = CurrentTime;
    focusOut.xclient.data.l[1] = 5; // XEMBED_FOCUS_OUT
    XSendEvent (display, pluginWindow, False, NoEventMask, &focusOut);
    XSync (display, False);

    // Any later call of the plug-in's into the window it lost (a paint) fails as well; a host
    // removes the view before that.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (5);

    while (! tap->acted() && std::chrono::steady_clock::now() < end)
        runHostLoopBriefly();

    tap->cancel();
    XSetErrorHandler (connection->previousHandler);
    connection->handlerInstalled = false;
    return tap->acted();
}
} // namespace solvane::test
