#pragma once

namespace solvane::vst3
{
// On Linux JUCE's message thread is whichever thread last serviced the host's run loop for
// a plug-in window; JUCE's own message thread is stopped from the first such call on. A host
// may end the thread that serviced its run loop and then tear the plug-in down from another
// one: Carla does so when it quits. JUCE deletes editors and lets go of objects under a
// MessageManagerLock, which then waits for a message thread that no longer exists.
//
// Before such a call, this asks the message thread to answer a message. Only when it does not
// answer within a bounded time does the calling thread take over as the message thread, as
// JUCE does itself whenever the host's run loop calls it. A message thread that is alive
// (Carla's engine thread servicing the run loop while the main thread removes a plug-in) keeps
// its role: taking it over would let the calling thread delete an editor while the run-loop
// thread goes on painting it.
void takeOverMessageThreadIfUnanswered();
} // namespace solvane::vst3
