#include "GuardedRunLoop.h"

#include "WrapperRefCount.h"
#include "compat/XErrorGuard.h"

#include <algorithm>
#include <atomic>

namespace solvane::vst3
{
using namespace Steinberg;

namespace
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// What the host calls instead of one of JUCE's handlers. Counted, since a host may keep it
// with a reference of its own.
template <typename Handler, typename Self>
class Relay : public Handler, public WrapperRefCount<Self>
{
public:
    explicit Relay (Handler* handlerToCall) : handler (handlerToCall) {}

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (isAnyOf (iid, { FUnknown::iid, Self::handlerIid }))
            return answerWith (static_cast<Handler*> (this), obj);

        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return this->retain(); }
    uint32 PLUGIN_API release() override { return this->releaseOne(); }

    // The handler this relay calls, or none while JUCE has it unregistered.
    void callHandler (Handler* handlerToCall) noexcept { handler = handlerToCall; }
    bool callsAHandler() const noexcept { return handler.load() != nullptr; }

protected:
    template <typename Call>
    void callGuarded (Call&& call)
    {
        // JUCE may unregister its handler, and the view may go with its run loop, during the call.
        this->retain();

        if (auto* target = handler.load())
        {
            const tarn::compat::XErrorGuard guard;
            call (*target);
        }

        this->releaseOne();
    }

private:
    std::atomic<Handler*> handler;
};
} // namespace

// The SDK's own identifiers: JUCE's client defines no FUID for ITimerHandler, which it never uses.
class GuardedRunLoop::EventRelay final : public Relay<Linux::IEventHandler, EventRelay>
{
public:
    using Relay::Relay;
    static constexpr const char* handlerIid = Linux::IEventHandler_iid;

    void PLUGIN_API onFDIsSet (Linux::FileDescriptor fd) override
    {
        callGuarded ([fd] (Linux::IEventHandler& handler) { handler.onFDIsSet (fd); });
    }
};

class GuardedRunLoop::TimerRelay final : public Relay<Linux::ITimerHandler, TimerRelay>
{
public:
    using Relay::Relay;
    static constexpr const char* handlerIid = Linux::ITimerHandler_iid;

    void PLUGIN_API onTimer() override
    {
        callGuarded ([] (Linux::ITimerHandler& handler) { handler.onTimer(); });
    }
};
#pragma GCC diagnostic pop

GuardedRunLoop::GuardedRunLoop (Linux::IRunLoop* hostToUse)
    : host (hostToUse)
{
}

GuardedRunLoop::~GuardedRunLoop()
{
    // JUCE unregisters everything when its view is removed, before this loop goes; whatever
    // is left must not stay with the host.
    const auto drop = [] (auto& relays, auto&& unregister)
    {
        for (auto& entry : relays)
        {
            if (entry.second->callsAHandler())
                unregister (entry.second);

            entry.second->release();
        }
    };

    drop (eventRelays, [this] (EventRelay* relay) { host->unregisterEventHandler (relay); });
    drop (timerRelays, [this] (TimerRelay* relay) { host->unregisterTimer (relay); });
    host->release();
}

tresult PLUGIN_API GuardedRunLoop::queryInterface (const TUID iid, void** obj)
{
    if (isAnyOf (iid, { FUnknown::iid, Linux::IRunLoop::iid }))
    {
        *obj = static_cast<Linux::IRunLoop*> (this);
        return kResultOk;
    }

    *obj = nullptr;
    return kNoInterface;
}

template <typename RelayType, typename Handler>
RelayType* GuardedRunLoop::relayFor (std::vector<std::pair<Handler*, RelayType*>>& relays, Handler* handler, bool create)
{
    const std::lock_guard<std::mutex> lock (relaysLock);
    const auto found = std::find_if (relays.begin(), relays.end(), [handler] (const auto& entry) { return entry.first == handler; });

    if (found != relays.end())
        return found->second;

    if (! create)
        return nullptr;

    relays.emplace_back (handler, new RelayType (handler));
    return relays.back().second;
}

// The host is called outside the lock: it may call a relay from another thread meanwhile, and
// JUCE may register again from inside that call.
template <typename RelayType, typename Handler, typename HostCall>
tresult GuardedRunLoop::pass (std::vector<std::pair<Handler*, RelayType*>>& relays, Handler* handler, bool registering, HostCall&& hostCall)
{
    auto* relay = handler != nullptr ? relayFor (relays, handler, registering) : nullptr;

    if (relay == nullptr)
        return kInvalidArgument;

    relay->callHandler (registering ? handler : nullptr);
    return hostCall (relay);
}

tresult PLUGIN_API GuardedRunLoop::registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    return pass (eventRelays, handler, true, [this, fd] (EventRelay* relay) { return host->registerEventHandler (relay, fd); });
}

tresult PLUGIN_API GuardedRunLoop::unregisterEventHandler (Linux::IEventHandler* handler)
{
    return pass (eventRelays, handler, false, [this] (EventRelay* relay) { return host->unregisterEventHandler (relay); });
}

tresult PLUGIN_API GuardedRunLoop::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    return pass (timerRelays, handler, true, [this, milliseconds] (TimerRelay* relay) { return host->registerTimer (relay, milliseconds); });
}

tresult PLUGIN_API GuardedRunLoop::unregisterTimer (Linux::ITimerHandler* handler)
{
    return pass (timerRelays, handler, false, [this] (TimerRelay* relay) { return host->unregisterTimer (relay); });
}
} // namespace solvane::vst3
