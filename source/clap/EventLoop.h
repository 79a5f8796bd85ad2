#pragma once

#include "HostExtensions.h"

#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <memory>
#include <vector>

namespace solvane::clap
{
// JUCE's message loop run on the host's main thread. JUCE's file descriptors (its message
// queue, the X11 connection) sit in the host's own poll through posix-fd-support and wake it
// when there is work; the host's timer then only sweeps up now and then. A host without
// descriptors has the timer dispatch what is pending every 16 ms, and a host without
// timer-support gets a small thread of ours that asks it for main-thread callbacks instead.
class EventLoop : private juce::LinuxEventLoopInternal::Listener
{
public:
    explicit EventLoop (const HostExtensions& host);
    ~EventLoop() override;

    // Main thread.
    void start();
    void stop();

    // Main thread, from the plug-in's timer, fd and main-thread callbacks.
    void onTimer (clap_id id);
    void onFd (int fd);
    void dispatchPending();

private:
    class CallbackTicker;

    void fdCallbacksChanged() override;
    void registerFds();
    void unregisterFds();

    const HostExtensions& host;
    clap_id timerId = CLAP_INVALID_ID;
    std::vector<int> registeredFds;
    std::unique_ptr<CallbackTicker> ticker;
    bool listening = false;
};
} // namespace solvane::clap
