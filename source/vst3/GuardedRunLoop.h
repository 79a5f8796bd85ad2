#pragma once

#include "Vst3Sdk.h"

#include <memory>
#include <mutex>
#include <vector>

namespace solvane::vst3
{
// The host's run loop as JUCE's view gets it. Each handler JUCE registers reaches the host as
// a relay of ours that calls JUCE:
// - inside an XErrorGuard. While it handles an event JUCE asks the X server about windows of
//   the host's (the focused one and those around it), which the host may destroy in between:
//   the BadWindow error that follows would go to the host's X error handler, and GTK's ends
//   the host;
// - only while no teardown holds JUCE (see ScopedMessageThread); the host calls again later.
//
// One relay for each descriptor: JUCE registers one handler for several descriptors and
// unregisters them with one call, which some hosts (Carla) take to remove only the first.
// JUCE also unregisters all of them from its run loop and registers them again whenever a view
// comes or goes; inside a RunLoopBatch the host sees only what changed in the end, so a host
// that services one plug-in's run loop on another thread does not have that loop changed under
// it when nothing about it changed.
//
// A relay stays as long as this loop, after JUCE unregistered its handler too: a host that
// calls a handler it collected before the unregistration reaches a relay that does nothing.
//
// JUCE keeps the run loop it was given, uncounted, until its view is removed, and asks again
// there to find the same one; the frame that answers with this loop owns it, so its counting
// does nothing.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class GuardedRunLoop;

struct GuardedRunLoopDeleter
{
    void operator() (GuardedRunLoop* loop) const;
};

class GuardedRunLoop final : public Steinberg::Linux::IRunLoop
{
public:
    // Takes over the caller's reference to `host`. JUCE drives all its windows from the run
    // loop it holds at the lowest address, and moves everything it registered whenever that
    // changes; a loop made here lies above every one made before, so JUCE stays with the
    // oldest window's loop as others come and go, and a host that services that loop on
    // another thread does not have it changed under it.
    static std::unique_ptr<GuardedRunLoop, GuardedRunLoopDeleter> make (Steinberg::Linux::IRunLoop* host);

    explicit GuardedRunLoop (Steinberg::Linux::IRunLoop* host);
    ~GuardedRunLoop();

    GuardedRunLoop (const GuardedRunLoop&) = delete;
    GuardedRunLoop& operator= (const GuardedRunLoop&) = delete;

    bool isFor (const Steinberg::Linux::IRunLoop* loop) const noexcept { return loop == host; }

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

    Steinberg::Linux::IRunLoop* const host;

    // Recursive: the host may call a relay from inside a registration, and JUCE register again.
    std::recursive_mutex registrationsLock;
    std::vector<EventRegistration> events;
    std::vector<TimerRegistration> timers;
};
#pragma GCC diagnostic pop

// While one exists on a thread, unregistrations JUCE makes there reach the host only when the
// outermost one ends, less those JUCE made good again by then.
class RunLoopBatch
{
public:
    RunLoopBatch();
    ~RunLoopBatch();

    RunLoopBatch (const RunLoopBatch&) = delete;
    RunLoopBatch& operator= (const RunLoopBatch&) = delete;

    // Whether the calling thread is inside one.
    static bool isOpen() noexcept;

    // `loop` has unregistrations for the host; a loop that goes is forgotten.
    static void notePending (GuardedRunLoop& loop);
    static void forget (GuardedRunLoop& loop);
};
} // namespace solvane::vst3
