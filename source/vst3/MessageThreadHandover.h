#pragma once

#include <chrono>

namespace solvane::vst3
{
// On Linux JUCE's message thread is whichever thread last serviced the host's run loop for a
// plug-in window; JUCE's own message thread is stopped from the first such call on, until the
// last of its views goes. A host may end the thread that serviced its run loop and then tear
// the plug-in down from another one (Carla does so when it quits): JUCE deletes editors and
// lets go of objects under a MessageManagerLock, which then waits for ever for a thread that
// no longer exists. A host may also tear one plug-in down from its main thread while another
// thread goes on servicing the run loop of the other windows (Carla removes a plug-in so).
//
// JUCE's code reaches that thread only through the run loop's handlers, which go through our
// relays (GuardedRunLoop). So while a run loop drives JUCE, a teardown call holds JUCE for its
// scope: it waits for a dispatch under way to return, the relays skip theirs meanwhile (the
// host calls them again), and the calling thread is JUCE's message thread. The run-loop thread
// takes the role back with its next dispatch, and one that has ended is not waited for. A
// dispatch that does not return within two seconds is alive and keeps its role, and the
// teardown goes on without holding JUCE: JUCE's locks then wait for that thread. Attaching a
// view holds JUCE the same way: JUCE moves its message thread to the attaching thread there.
// While JUCE's own message thread runs, JUCE is held but the role is not taken: JUCE's locks
// work as they are.
class ScopedMessageThread
{
public:
    ScopedMessageThread();
    ~ScopedMessageThread();

    // For a call that only looks at or sizes JUCE's windows (the host's sizing, keys, focus):
    // it waits a shorter while for a dispatch under way, since a host may make it from inside
    // a callback of its own that the dispatch is waiting for.
    struct Brief {};
    explicit ScopedMessageThread (Brief);

    ScopedMessageThread (const ScopedMessageThread&) = delete;
    ScopedMessageThread& operator= (const ScopedMessageThread&) = delete;

private:
    explicit ScopedMessageThread (std::chrono::milliseconds wait);

    bool holdsJuce = false;
};

// One dispatch of a host's run loop into JUCE, made only when no teardown holds JUCE.
class HostDispatch
{
public:
    HostDispatch();
    ~HostDispatch();

    HostDispatch (const HostDispatch&) = delete;
    HostDispatch& operator= (const HostDispatch&) = delete;

    bool mayRun() const noexcept { return entered; }

    // The dispatch calls one of JUCE's handlers, which makes its thread JUCE's message thread.
    // A relay whose handler is gone (a host's late call) changes nothing.
    static void noteJuceCalled() noexcept;

private:
    bool entered = false;
};

// JUCE attached a view with the host's run loop: it stopped its own message thread and made
// the attaching thread its message thread, before any dispatch.
void noteHostRunLoopTakenOver() noexcept;

// JUCE's views come and go: with the last one, JUCE's own message thread runs again.
void noteJuceViewMade() noexcept;
void noteJuceViewGone() noexcept;
} // namespace solvane::vst3
