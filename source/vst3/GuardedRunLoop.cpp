#include "GuardedRunLoop.h"

#include "MessageThreadHandover.h"
#include "WrapperRefCount.h"
#include "compat/XErrorGuard.h"

#include <algorithm>
#include <atomic>
#include <new>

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
            const HostDispatch dispatch;

            if (dispatch.mayRun())
            {
                const tarn::compat::XErrorGuard guard;
                const RunLoopBatch batch;
                call (*target);
            }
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

namespace
{
// Loops are laid out one after the other and their places never taken again; past the last
// one (16384 windows in one process) they come from the heap, in no particular order.
constexpr size_t loopPlaces = 16384;
alignas (GuardedRunLoop) unsigned char loopStore[loopPlaces][sizeof (GuardedRunLoop)];
std::atomic<size_t> nextLoopPlace { 0 };

bool isStored (const GuardedRunLoop* loop) noexcept
{
    const auto* place = reinterpret_cast<const unsigned char*> (loop);
    return place >= loopStore[0] && place < loopStore[0] + sizeof (loopStore);
}
} // namespace

std::unique_ptr<GuardedRunLoop, GuardedRunLoopDeleter> GuardedRunLoop::make (Linux::IRunLoop* hostToUse)
{
    if (const auto place = nextLoopPlace.fetch_add (1); place < loopPlaces)
        return std::unique_ptr<GuardedRunLoop, GuardedRunLoopDeleter> (new (loopStore[place]) GuardedRunLoop (hostToUse));

    return std::unique_ptr<GuardedRunLoop, GuardedRunLoopDeleter> (new GuardedRunLoop (hostToUse));
}

void GuardedRunLoopDeleter::operator() (GuardedRunLoop* loop) const
{
    if (isStored (loop))
        loop->~GuardedRunLoop();
    else
        delete loop;
}

GuardedRunLoop::GuardedRunLoop (Linux::IRunLoop* hostToUse)
    : host (hostToUse)
{
}

GuardedRunLoop::~GuardedRunLoop()
{
    RunLoopBatch::forget (*this);

    // JUCE unregisters everything when its view is removed, before this loop goes; whatever
    // is left must not stay with the host.
    const std::lock_guard<std::recursive_mutex> lock (registrationsLock);

    for (auto& registration : events)
    {
        if (registration.atHost)
            host->unregisterEventHandler (registration.relay);

        registration.relay->callHandler (nullptr);
        registration.relay->release();
    }

    for (auto& registration : timers)
    {
        if (registration.relay->callsAHandler())
            host->unregisterTimer (registration.relay);

        registration.relay->callHandler (nullptr);
        registration.relay->release();
    }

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

tresult PLUGIN_API GuardedRunLoop::registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    if (handler == nullptr)
        return kInvalidArgument;

    const std::lock_guard<std::recursive_mutex> lock (registrationsLock);
    const auto known = std::find_if (events.begin(), events.end(),
                                     [handler, fd] (const auto& registration) { return registration.handler == handler && registration.fd == fd; });

    if (known != events.end())
    {
        // Unregistered in this batch and registered again: the host keeps what it has.
        known->relay->callHandler (handler);

        if (! known->atHost)
            known->atHost = host->registerEventHandler (known->relay, fd) == kResultOk;

        return kResultOk;
    }

    auto* relay = new EventRelay (handler);
    events.push_back ({ handler, fd, relay, false });
    const auto result = host->registerEventHandler (relay, fd);

    // The host may have called back into this loop meanwhile.
    for (auto& registration : events)
        if (registration.relay == relay)
            registration.atHost = result == kResultOk;

    return result;
}

tresult PLUGIN_API GuardedRunLoop::unregisterEventHandler (Linux::IEventHandler* handler)
{
    auto found = false;

    {
        const std::lock_guard<std::recursive_mutex> lock (registrationsLock);

        for (auto& registration : events)
        {
            if (registration.handler == handler)
            {
                registration.relay->callHandler (nullptr);
                found = true;
            }
        }
    }

    if (! found)
        return kInvalidArgument;

    if (RunLoopBatch::isOpen())
        RunLoopBatch::notePending (*this);
    else
        flush();

    return kResultOk;
}

void GuardedRunLoop::flush()
{
    const std::lock_guard<std::recursive_mutex> lock (registrationsLock);

    for (auto& registration : events)
    {
        if (registration.atHost && ! registration.relay->callsAHandler())
        {
            host->unregisterEventHandler (registration.relay);
            registration.atHost = false;
        }
    }
}

tresult PLUGIN_API GuardedRunLoop::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    if (handler == nullptr)
        return kInvalidArgument;

    TimerRelay* relay = nullptr;

    {
        const std::lock_guard<std::recursive_mutex> lock (registrationsLock);
        const auto known = std::find_if (timers.begin(), timers.end(), [handler] (const auto& registration) { return registration.handler == handler; });

        if (known != timers.end())
        {
            relay = known->relay;
        }
        else
        {
            relay = new TimerRelay (handler);
            timers.push_back ({ handler, relay });
        }

        relay->callHandler (handler);
    }

    return host->registerTimer (relay, milliseconds);
}

tresult PLUGIN_API GuardedRunLoop::unregisterTimer (Linux::ITimerHandler* handler)
{
    TimerRelay* relay = nullptr;

    {
        const std::lock_guard<std::recursive_mutex> lock (registrationsLock);

        for (auto& registration : timers)
            if (registration.handler == handler)
                relay = registration.relay;

        if (relay == nullptr)
            return kInvalidArgument;

        relay->callHandler (nullptr);
    }

    return host->unregisterTimer (relay);
}

//==============================================================================
namespace
{
thread_local int batchDepth = 0;

struct PendingLoops
{
    std::mutex lock;
    std::vector<GuardedRunLoop*> loops;
};

// Never destroyed: a loop may go from a host's destructor at exit.
PendingLoops& pendingLoops()
{
    static auto& pending = *new PendingLoops;
    return pending;
}
} // namespace

RunLoopBatch::RunLoopBatch()
{
    ++batchDepth;
}

RunLoopBatch::~RunLoopBatch()
{
    if (--batchDepth > 0)
        return;

    auto& pending = pendingLoops();
    const std::lock_guard<std::mutex> lock (pending.lock);

    for (auto* loop : pending.loops)
        loop->flush();

    pending.loops.clear();
}

bool RunLoopBatch::isOpen() noexcept
{
    return batchDepth > 0;
}

void RunLoopBatch::notePending (GuardedRunLoop& loop)
{
    auto& pending = pendingLoops();
    const std::lock_guard<std::mutex> lock (pending.lock);

    if (std::find (pending.loops.begin(), pending.loops.end(), &loop) == pending.loops.end())
        pending.loops.push_back (&loop);
}

void RunLoopBatch::forget (GuardedRunLoop& loop)
{
    auto& pending = pendingLoops();
    const std::lock_guard<std::mutex> lock (pending.lock);
    pending.loops.erase (std::remove (pending.loops.begin(), pending.loops.end(), &loop), pending.loops.end());
}
} // namespace solvane::vst3
