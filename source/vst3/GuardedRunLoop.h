#pragma once

#include "Vst3Sdk.h"

#include <mutex>
#include <utility>
#include <vector>

namespace solvane::vst3
{
// The host's run loop as JUCE's view gets it. JUCE reads its X events only from the handlers
// it registers here, and while it handles one it asks the X server about windows of the host's
// (the focused one and those around it), which the host may destroy in between: the BadWindow
// error that follows would go to the host's X error handler, and GTK's ends the host. Each
// handler JUCE registers reaches the host as a relay of ours that calls JUCE inside an
// XErrorGuard.
//
// A relay stays as long as this loop, after JUCE unregistered its handler too: a host that
// calls a handler it collected before the unregistration reaches a relay that does nothing.
//
// JUCE keeps the run loop it was given, uncounted, until its view is removed, and asks again
// there to find the same one; the frame that answers with this loop owns it, so its counting
// does nothing.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class GuardedRunLoop final : public Steinberg::Linux::IRunLoop
{
public:
    // Takes over the caller's reference to `host`.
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

private:
    class EventRelay;
    class TimerRelay;

    // The relay for `handler`, made when asked to and there is none yet.
    template <typename RelayType, typename Handler>
    RelayType* relayFor (std::vector<std::pair<Handler*, RelayType*>>& relays, Handler* handler, bool create);

    // Registers or unregisters `handler`'s relay with the host through `hostCall`.
    template <typename RelayType, typename Handler, typename HostCall>
    Steinberg::tresult pass (std::vector<std::pair<Handler*, RelayType*>>& relays, Handler* handler, bool registering, HostCall&& hostCall);

    Steinberg::Linux::IRunLoop* const host;
    std::mutex relaysLock;
    std::vector<std::pair<Steinberg::Linux::IEventHandler*, EventRelay*>> eventRelays;
    std::vector<std::pair<Steinberg::Linux::ITimerHandler*, TimerRelay*>> timerRelays;
};
#pragma GCC diagnostic pop
} // namespace solvane::vst3
