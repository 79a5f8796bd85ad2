#include "GuardedRunLoop.h"

#include "MessageThreadHandover.h"
#include "WrapperRefCount.h"
#include "compat/XErrorGuard.h"

#include <algorithm>
#include <new>
#include <thread>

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

    // The handler this relay calls, or none while JUCE has it unregistered. Set by JUCE's
    // message thread, which holds JUCE while it does (see HostDispatch).
    void callHandler (Handler* handlerToCall) noexcept { handler = handlerToCall; }
    bool callsAHandler() const noexcept { return handler.load() != nullptr; }

protected:
    template <typename Call>
    void callGuarded (Call&& call)
    {
        // The view may go with its run loop during the call.
        this->retain();

        {
            // JUCE first, the handler second: a teardown on another thread unregisters JUCE's
            // handler and destroys it while it holds JUCE, so a handler read before would be
            // one that may be gone by the time this dispatch has JUCE.
            const HostDispatch dispatch;

            if (dispatch.mayRun())
            {
                if (auto* target = handler.load())
                {
                    HostDispatch::noteJuceCalled();
                    const tarn::compat::XErrorGuard guard;
                    const RunLoopBatch batch;
                    call (*target);
                }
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

// One call into the host's loop, made with `lock` let go for its length. The host's loop is not
// let go while one is under way.
class GuardedRunLoop::HostCall
{
public:
    HostCall (GuardedRunLoop& loopToCall, std::unique_lock<std::mutex>& heldLock)
        : loop (loopToCall), held (heldLock), host (loop.host)
    {
        loop.hostCallers.push_back (std::this_thread::get_id());
        held.unlock();
    }

    ~HostCall()
    {
        held.lock();
        auto& callers = loop.hostCallers;
        callers.erase (std::find (callers.begin(), callers.end(), std::this_thread::get_id()));
        loop.hostCallEnded.notify_all();
    }

    HostCall (const HostCall&) = delete;
    HostCall& operator= (const HostCall&) = delete;

    Linux::IRunLoop& operator*() const noexcept { return *host; }
    Linux::IRunLoop* operator->() const noexcept { return host; }

private:
    GuardedRunLoop& loop;
    std::unique_lock<std::mutex>& held;
    Linux::IRunLoop* const host;
};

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

GuardedRunLoop* GuardedRunLoop::make (Linux::IRunLoop* hostToUse)
{
    if (const auto place = nextLoopPlace.fetch_add (1); place < loopPlaces)
        return new (loopStore[place]) GuardedRunLoop (hostToUse);

    return new GuardedRunLoop (hostToUse);
}

void GuardedRunLoop::releaseLoop() noexcept
{
    if (--references != 0)
        return;

    if (isStored (this))
        this->~GuardedRunLoop();
    else
        delete this;
}

GuardedRunLoop::GuardedRunLoop (Linux::IRunLoop* hostToUse)
    : host (hostToUse)
{
}

GuardedRunLoop::~GuardedRunLoop()
{
    leave();

    for (auto& registration : events)
        registration.relay->release();

    for (auto& registration : timers)
        registration.relay->release();
}

bool GuardedRunLoop::isFor (const Linux::IRunLoop* loop) const
{
    const std::lock_guard<std::mutex> held (lock);
    return ! left && loop == host;
}

void GuardedRunLoop::leave()
{
    std::unique_lock<std::mutex> held (lock);

    if (std::exchange (left, true))
        return;

    for (auto& registration : events)
        registration.relay->callHandler (nullptr);

    std::vector<TimerRelay*> timersAtHost;

    for (auto& registration : timers)
    {
        if (registration.relay->callsAHandler())
            timersAtHost.push_back (registration.relay);

        registration.relay->callHandler (nullptr);
    }

    held.unlock();
    unregisterAtHost (true);

    for (auto* relay : timersAtHost)
    {
        held.lock();
        {
            const HostCall call (*this, held);
            call->unregisterTimer (relay);
        }
        held.unlock();
    }

    // Calls of other threads still under way finish first; the host may free its loop as soon
    // as this returns.
    // A thread that leaves this loop from inside its own call into it cannot wait for that.
    held.lock();
    hostCallEnded.wait (held, [this, self = std::this_thread::get_id()]
    {
        return std::all_of (hostCallers.begin(), hostCallers.end(), [self] (auto caller) { return caller == self; });
    });
    auto* hostLoop = std::exchange (host, nullptr);
    held.unlock();

    if (hostLoop != nullptr)
        hostLoop->release();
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

    std::unique_lock<std::mutex> held (lock);

    if (left)
        return kResultFalse;

    const auto known = std::find_if (events.begin(), events.end(),
                                     [handler, fd] (const auto& registration) { return registration.handler == handler && registration.fd == fd; });
    const auto isNew = known == events.end();
    EventRelay* relay = nullptr;

    if (! isNew)
    {
        // Unregistered in this batch and registered again: the host keeps what it has.
        known->relay->callHandler (handler);

        if (known->atHost)
            return kResultOk;

        relay = known->relay;
        known->atHost = true;
    }
    else
    {
        relay = new EventRelay (handler);
        events.push_back ({ handler, fd, relay, true });
    }

    tresult result = kResultFalse;

    {
        const HostCall call (*this, held);
        result = call->registerEventHandler (relay, fd);
    }

    // Found again: the list may have changed while the host had the call.
    if (result != kResultOk)
        for (auto& registration : events)
            if (registration.relay == relay)
                registration.atHost = false;

    return isNew ? result : kResultOk;
}

tresult PLUGIN_API GuardedRunLoop::unregisterEventHandler (Linux::IEventHandler* handler)
{
    auto found = false;

    {
        const std::lock_guard<std::mutex> held (lock);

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
    unregisterAtHost (false);
}

void GuardedRunLoop::unregisterAtHost (bool everything)
{
    std::unique_lock<std::mutex> held (lock);

    if (host == nullptr)
        return;

    std::vector<EventRelay*> relays;

    for (auto& registration : events)
    {
        if (registration.atHost && (everything || ! registration.relay->callsAHandler()))
        {
            registration.atHost = false;
            relays.push_back (registration.relay);
        }
    }

    for (auto* relay : relays)
    {
        const HostCall call (*this, held);
        call->unregisterEventHandler (relay);
    }
}

tresult PLUGIN_API GuardedRunLoop::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    if (handler == nullptr)
        return kInvalidArgument;

    std::unique_lock<std::mutex> held (lock);

    if (left)
        return kResultFalse;

    const auto known = std::find_if (timers.begin(), timers.end(), [handler] (const auto& registration) { return registration.handler == handler; });
    TimerRelay* relay = nullptr;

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

    const HostCall call (*this, held);
    return call->registerTimer (relay, milliseconds);
}

tresult PLUGIN_API GuardedRunLoop::unregisterTimer (Linux::ITimerHandler* handler)
{
    std::unique_lock<std::mutex> held (lock);
    TimerRelay* relay = nullptr;

    for (auto& registration : timers)
        if (registration.handler == handler)
            relay = registration.relay;

    if (relay == nullptr)
        return kInvalidArgument;

    relay->callHandler (nullptr);

    if (host == nullptr)
        return kResultOk;

    const HostCall call (*this, held);
    return call->unregisterTimer (relay);
}

//==============================================================================
namespace
{
thread_local int batchDepth = 0;

// The loops this thread's batch holds unregistrations back for, each with a reference. Plain
// storage: a thread-local object with a destructor would keep the module from being unloaded
// cleanly while the host's threads live on.
constexpr int pendingPlaces = 64;
thread_local GuardedRunLoop* pendingLoops[pendingPlaces];
thread_local int pendingCount = 0;
} // namespace

RunLoopBatch::RunLoopBatch()
{
    ++batchDepth;
}

RunLoopBatch::~RunLoopBatch()
{
    if (--batchDepth > 0)
        return;

    // A flush calls the host, which may open another batch on this thread and note more loops.
    while (pendingCount > 0)
    {
        auto* loop = pendingLoops[--pendingCount];
        loop->flush();
        loop->releaseLoop();
    }
}

bool RunLoopBatch::isOpen() noexcept
{
    return batchDepth > 0;
}

void RunLoopBatch::notePending (GuardedRunLoop& loop)
{
    if (std::find (pendingLoops, pendingLoops + pendingCount, &loop) != pendingLoops + pendingCount)
        return;

    // More loops than a batch has ever seen: this one's host hears of it at once.
    if (pendingCount == pendingPlaces)
    {
        loop.flush();
        return;
    }

    loop.retainLoop();
    pendingLoops[pendingCount++] = &loop;
}
} // namespace solvane::vst3
