#include "QueuedWindowEvents.h"

#include <juce_events/juce_events.h>

#if JUCE_LINUX || JUCE_BSD
    #include <juce_events/native/juce_linux_EventLoopInternal.h>

    #include <sys/socket.h>
    #include <sys/un.h>

    #include <cstddef>
    #include <string_view>
#endif

namespace tarn::compat
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
// The X server's local socket, named or abstract, as in /tmp/.X11-unix/X0.
bool isXConnection (int fd)
{
    sockaddr_un address {};
    auto length = (socklen_t) sizeof (address);

    if (getpeername (fd, reinterpret_cast<sockaddr*> (&address), &length) != 0 || address.sun_family != AF_UNIX)
        return false;

    const auto pathLength = (size_t) length > offsetof (sockaddr_un, sun_path) ? (size_t) length - offsetof (sockaddr_un, sun_path) : 0;
    const std::string_view path (address.sun_path, pathLength);
    return path.find (".X11-unix/X") != std::string_view::npos;
}
} // namespace

void QueuedWindowEvents::handle()
{
    if (connection < 0)
    {
        for (const auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
            if (isXConnection (fd))
                connection = fd;

        if (connection < 0)
            return;
    }

    // The handler returns at once when neither Xlib's queue nor the connection holds an event.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
}
#else
void QueuedWindowEvents::handle()
{
}
#endif
} // namespace tarn::compat
