#include "MessageThreadHandover.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace solvane::vst3
{
namespace
{
// Held by each dispatch of a host's run loop into JUCE, and by a teardown that takes JUCE over.
// Never destroyed: a host may tear a plug-in down from a destructor of its own at exit.
std::recursive_mutex& juceEntry()
{
    static auto& entry = *new std::recursive_mutex;
    return entry;
}

// Whether a host's run loop has driven JUCE since its last view went, and so JUCE's own
// message thread is stopped.
std::atomic<bool> hostDrivesJuce { false };
std::atomic<int> juceViews { 0 };

// How long a teardown waits for a dispatch under way. A run-loop thread that takes longer is
// alive, and keeps its role; JUCE's locks then wait for it as they would without us.
constexpr std::chrono::milliseconds dispatchWait { 2000 }, briefDispatchWait { 250 };

// Tries for JUCE until the wait is over. Not a timed lock: the thread sanitizer of g++ 12 does
// not see a timed lock taken, and the wait must end on time however the clock is read.
bool tryTakeJuce (std::chrono::milliseconds wait)
{
    const auto end = std::chrono::steady_clock::now() + wait;

    for (;;)
    {
        if (juceEntry().try_lock())
            return true;

        if (std::chrono::steady_clock::now() >= end)
            return false;

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}
} // namespace

ScopedMessageThread::ScopedMessageThread() : ScopedMessageThread (dispatchWait)
{
}

ScopedMessageThread::ScopedMessageThread (Brief) : ScopedMessageThread (briefDispatchWait)
{
}

ScopedMessageThread::ScopedMessageThread (std::chrono::milliseconds wait)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr)
        return;

    // Held also while JUCE's own message thread runs: JUCE moves its message thread to the
    // host's when a view is attached, and that must not happen under another call of this kind.
    holdsJuce = tryTakeJuce (wait);

    if (holdsJuce && hostDrivesJuce.load() && ! messageManager->isThisTheMessageThread())
        messageManager->setCurrentThreadAsMessageThread();
}

ScopedMessageThread::~ScopedMessageThread()
{
    if (holdsJuce)
        juceEntry().unlock();
}

HostDispatch::HostDispatch()
    : entered (juceEntry().try_lock())
{
}

void HostDispatch::noteJuceCalled() noexcept
{
    hostDrivesJuce.store (true);
}

HostDispatch::~HostDispatch()
{
    if (entered)
        juceEntry().unlock();
}

void noteHostRunLoopTakenOver() noexcept
{
    hostDrivesJuce.store (true);
}

void noteJuceViewMade() noexcept
{
    juceViews.fetch_add (1);
}

void noteJuceViewGone() noexcept
{
    if (juceViews.fetch_sub (1) == 1)
        hostDrivesJuce.store (false);
}
} // namespace solvane::vst3
