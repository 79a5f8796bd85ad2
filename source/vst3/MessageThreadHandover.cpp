#include "MessageThreadHandover.h"

#include <juce_core/system/juce_TargetPlatform.h>

#if JUCE_LINUX || JUCE_BSD
 #include <juce_events/juce_events.h>

 #include <memory>
#endif

namespace solvane::vst3
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
// How long a live message thread may take to answer: a host's run loop is serviced many times
// a second, and only a thread that has ended (or waits for the caller) stays silent this long.
constexpr int answerTimeoutMs = 1000;
} // namespace

void takeOverMessageThreadIfUnanswered()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || messageManager->isThisTheMessageThread()
        || messageManager->currentThreadHasLockedMessageManager())
        return;

    // The event is shared with the message, which may be delivered (or dropped with JUCE's
    // queue) after this call has given up on it.
    auto answered = std::make_shared<juce::WaitableEvent> (true);

    if (juce::MessageManager::callAsync ([answered] { answered->signal(); }) && answered->wait (answerTimeoutMs))
        return;

    messageManager->setCurrentThreadAsMessageThread();
}
#else
void takeOverMessageThreadIfUnanswered()
{
}
#endif
} // namespace solvane::vst3
