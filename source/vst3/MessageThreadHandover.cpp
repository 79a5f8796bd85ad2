#include "MessageThreadHandover.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <mutex>

namespace solvane::vst3
{
namespace
{
// Held by each dispatch of a host's run loop into JUCE, and by a teardown that takes JUCE over.
// Never destroyed: a host may tear a plug-in down from a destructor of its own at exit.
std::recursive_timed_mutex& juceEntry()
{
    static auto& entry = *new std::recursive_timed_mutex;
    return entry;
}

// Whether a host's run loop has driven JUCE since its last view went, and so JUCE's own
// message thread is stopped.
std::atomic<bool> hostDrivesJuce { false };
std::atomic<int> juceViews { 0 };

// How long a teardown waits for a dispatch under way. A run-loop thread that takes longer is
// alive, and keeps its role; JUCE's locks then wait for it as they would without us.
constexpr auto dispatchWait = std::chrono::seconds (2);
} // namespace

ScopedMessageThread::ScopedMessageThread()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || ! hostDrivesJuce.load())
        return;

    holdsJuce = juceEntry().try_lock_for (dispatchWait);

    if (holdsJuce && ! messageManager->isThisTheMessageThread())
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
    if (entered)
        hostDrivesJuce.store (true);
}

HostDispatch::~HostDispatch()
{
    if (entered)
        juceEntry().unlock();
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
