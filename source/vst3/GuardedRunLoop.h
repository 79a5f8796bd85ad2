#pragma once

#include "Vst3Sdk.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace solvane::vst3
{
// The host's run loop as JUCE's view gets it, one for each host run loop a view's frame offers.
// Each handler JUCE registers reaches the host as a relay of ours that calls JUCE:
// - only while no teardown holds JUCE (see HostDispatch), and only the handler JUCE has
//   registered at that moment, read once the dispatch holds JUCE: a teardown on another thread
//   unregisters JUCE's handlers and destroys them while it holds JUCE;
// - inside an XErrorGuard. While it handles an event JUCE asks the X server about windows of
//   the host's (the focused one and those around it), which the host may destroy in between:
//   the BadWindow error that follows would go to the host's X error handler, and GTK's ends
//   the host.
//
// One relay for each descriptor: JUCE registers one handler for several descriptors and
// unregisters them with one call, which some hosts (Carla) take to remove only the first.
// JUCE also unregisters all of them from its run loop and registers them again whenever a view
// comes or goes; inside a RunLoopBatch the host sees only what changed in the end, so a host
// that services one plug-in's run loop on another thread does not have that loop changed under
// it when nothing about it changed.
//
// The host is never called while this loop's lock or a batch's list is held: a host may make
// its unregistration wait until its run-loop thread has left a callback, and that thread may be
// in a relay of ours. JUCE's entry lock may be held (a relay's batch ends inside its dispatch);
// a call that waits for it gives up after a while (see ScopedMessageThread).
//
// A relay stays as long as this loop, which stays, left, until its view goes, after JUCE
// unregistered its handler too: a host that calls a handler it collected before the
// unregistration reaches a relay that does nothing.
//
// Threads: JUCE registers and unregisters on its message thread, which is whichever thread
// services the host's run loop or tears a view down; relays run on the host's run-loop thread;
// leave() runs on the thread that removed the view. Everything below `lock` is guarded by it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class GuardedRunLoop final : public Steinberg::Linux::IRunLoop
{
public:
    // Takes over the caller's reference to `host`; the new loop starts with one reference of
    // its own (see retainLoop). JUCE drives all its windows from the run loop it holds at the
    // lowest address, and moves everything it registered whenever that changes; a loop made
    // here lies above every one made before, so JUCE stays with the oldest window's loop as
    // others come and go, and a host that services that loop on another thread does not have
    // it changed under it.
    static GuardedRunLoop* make (Steinberg::Linux::IRunLoop* host);

    GuardedRunLoop (const GuardedRunLoop&) = delete;
    GuardedRunLoop& operator= (const GuardedRunLoop&) = delete;

    // Whether this loop stands for `loop` and JUCE may still use it.
    bool isFor (const Steinberg::Linux::IRunLoop* loop) const;

    // JUCE has left this loop (its view was removed): whatever is still registered leaves the
    // host, and the host's run loop is let go once no call into it is under way, so the host
    // may free it as soon as it has its view back. The relays stay and do nothing.
    void leave();

    // Our own count, apart from the SDK's addRef and release, which JUCE does not balance.
    void retainLoop() noexcept { ++references; }
    void releaseLoop() noexcept;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler, Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler, Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override;

    // Hands the host the unregistrations JUCE made since the last time.
    void flush();

private:
    class EventRelay;
    class TimerRelay;
    class HostCall;

    explicit GuardedRunLoop (Steinberg::Linux::IRunLoop* host);
    ~GuardedRunLoop();

    struct EventRegistration
    {
        Steinberg::Linux::IEventHandler* handler;
        Steinberg::Linux::FileDescriptor fd;
        EventRelay* relay;
        bool atHost;
    };

    struct TimerRegistration
    {
        Steinberg::Linux::ITimerHandler* handler;
        TimerRelay* relay;
    };

    // Takes the relays JUCE no longer calls off the host's list (all of them when `everything`).
    void unregisterAtHost (bool everything);

    std::atomic<int> references { 1 };

    mutable std::mutex lock;
    std::condition_variable hostCallEnded;
    Steinberg::Linux::IRunLoop* host;
    bool left = false;
    std::vector<std::thread::id> hostCallers;
    std::vector<EventRegistration> events;
    std::vector<TimerRegistration> timers;
};
#pragma GCC diagnostic pop

// While one exists on a thread, unregistrations JUCE makes there reach the host only when the
// outermost one on that thread ends, less those JUCE made good again by then. Each thread has
// its own: a batch ending on one thread never hands on what another thread's batch holds back.
class RunLoopBatch
{
public:
    RunLoopBatch();
    ~RunLoopBatch();

    RunLoopBatch (const RunLoopBatch&) = delete;
    RunLoopBatch& operator= (const RunLoopBatch&) = delete;

    // Whether the calling thread is inside one.
    static bool isOpen() noexcept;

    // `loop` has unregistrations for the host once the calling thread's batch ends; the batch
    // keeps the loop alive until then.
    static void notePending (GuardedRunLoop& loop);
};
} // namespace solvane::vst3
