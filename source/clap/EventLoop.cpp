#include "EventLoop.h"

#include "compat/XErrorGuard.h"

namespace juce
{
// JUCE's own Linux message pump (juce_linux_Messaging.cpp), as its plug-in clients use it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace solvane::clap
{
namespace
{
// Without the host's poll, the timer is what dispatches JUCE's messages at all.
constexpr uint32_t timerPeriodMs = 16;

// With JUCE's descriptors in the host's poll, its message queue and X connection wake the
// host themselves, as in JUCE's own VST3 wrapper, and every idle tick of a fast timer would
// be a wake-up of the host for nothing. The timer then only sweeps up X events that Xlib
// read into its queue during some other call, which no descriptor reports.
constexpr uint32_t sweepPeriodMs = 100;

// One dispatch handles every ready descriptor once; a message that keeps posting itself
// must not hold the host's main thread forever.
constexpr int maximumDispatchRounds = 64;
} // namespace

class EventLoop::CallbackTicker : public juce::Thread
{
public:
    CallbackTicker (const HostExtensions& hostToAsk, uint32_t periodToUse)
        : juce::Thread ("SOLVANE CLAP callbacks"), hostExtensions (hostToAsk), periodMs ((int) periodToUse)
    {
    }

    void run() override
    {
        while (! threadShouldExit())
        {
            hostExtensions.requestCallback();
            wait (periodMs);
        }
    }

private:
    const HostExtensions& hostExtensions;
    const int periodMs;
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

    if (host.fds != nullptr && ! listening)
    {
        juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this);
        listening = true;
        registerFds();
    }

    if (host.timers != nullptr && timerId == CLAP_INVALID_ID)
    {
        clap_id id = CLAP_INVALID_ID;

        if (host.timers->register_timer (host.host, listening ? sweepPeriodMs : timerPeriodMs, &id))
            timerId = id;
    }

    if (timerId == CLAP_INVALID_ID && ticker == nullptr)
    {
        ticker = std::make_unique<CallbackTicker> (host, listening ? sweepPeriodMs : timerPeriodMs);
        ticker->startThread();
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

// JUCE reads its X events from both, and asks the X server about the host's windows while it
// handles them (see XErrorGuard).
void EventLoop::onFd (int fd)
{
    const tarn::compat::XErrorGuard guard;
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
}

void EventLoop::dispatchPending()
{
    const tarn::compat::XErrorGuard guard;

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
