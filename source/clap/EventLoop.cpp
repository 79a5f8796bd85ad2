#include "EventLoop.h"

namespace juce
{
// JUCE's own Linux message pump (juce_linux_Messaging.cpp), as its plug-in clients use it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace solvane::clap
{
namespace
{
constexpr uint32_t timerPeriodMs = 16;

// One dispatch handles every ready descriptor once; a message that keeps posting itself
// must not hold the host's main thread forever.
constexpr int maximumDispatchRounds = 64;
} // namespace

class EventLoop::CallbackTicker : public juce::Thread
{
public:
    explicit CallbackTicker (const HostExtensions& hostToAsk)
        : juce::Thread ("SOLVANE CLAP callbacks"), hostExtensions (hostToAsk)
    {
    }

    void run() override
    {
        while (! threadShouldExit())
        {
            hostExtensions.requestCallback();
            wait ((int) timerPeriodMs);
        }
    }

private:
    const HostExtensions& hostExtensions;
};

EventLoop::EventLoop (const HostExtensions& hostToUse)
    : host (hostToUse)
{
}

EventLoop::~EventLoop()
{
    stop();
}

void EventLoop::start()
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    if (host.timers != nullptr && timerId == CLAP_INVALID_ID)
    {
        clap_id id = CLAP_INVALID_ID;

        if (host.timers->register_timer (host.host, timerPeriodMs, &id))
            timerId = id;
    }

    if (timerId == CLAP_INVALID_ID && ticker == nullptr)
    {
        ticker = std::make_unique<CallbackTicker> (host);
        ticker->startThread();
    }

    if (host.fds != nullptr && ! listening)
    {
        juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this);
        listening = true;
        registerFds();
    }
}

void EventLoop::stop()
{
    if (ticker != nullptr)
    {
        ticker->stopThread (1000);
        ticker.reset();
    }

    if (timerId != CLAP_INVALID_ID)
    {
        host.timers->unregister_timer (host.host, timerId);
        timerId = CLAP_INVALID_ID;
    }

    if (listening)
    {
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this);
        listening = false;
        unregisterFds();
    }
}

void EventLoop::onTimer (clap_id id)
{
    if (id == timerId)
        dispatchPending();
}

void EventLoop::onFd (int fd)
{
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
}

void EventLoop::dispatchPending()
{
    for (int round = 0; round < maximumDispatchRounds; ++round)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            break;
}

void EventLoop::fdCallbacksChanged()
{
    unregisterFds();
    registerFds();
}

void EventLoop::registerFds()
{
    if (host.fds == nullptr)
        return;

    for (const auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        if (host.fds->register_fd (host.host, fd, CLAP_POSIX_FD_READ | CLAP_POSIX_FD_ERROR))
            registeredFds.push_back (fd);
}

void EventLoop::unregisterFds()
{
    if (host.fds != nullptr)
        for (const auto fd : registeredFds)
            host.fds->unregister_fd (host.host, fd);

    registeredFds.clear();
}
} // namespace solvane::clap
