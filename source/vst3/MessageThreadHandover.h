#pragma once

#include <memory>

namespace solvane::vst3
{
// On Linux JUCE's message thread is whichever thread last serviced the host's run loop for
// a plug-in window; JUCE's own message thread is stopped from the first such call on. A host
// may end the thread that serviced its run loop and then release a view from another one:
// Carla does so when it quits. JUCE deletes the editor under a MessageManagerLock, which then
// waits for a message thread that no longer exists. Before such a call the calling thread
// takes over as the message thread, as JUCE does itself whenever the host's run loop calls it.
//
// Made only while a JUCE view of this module exists, so that it never starts JUCE's own thread.
class MessageThreadHandover
{
public:
    MessageThreadHandover();
    ~MessageThreadHandover();

    // Makes the calling thread JUCE's message thread when the host's run loop has taken over
    // from JUCE's own thread and the calling thread is not the message thread already.
    void takeOverIfHostDriven();

private:
    struct Shared;
    std::unique_ptr<Shared> shared;
};
} // namespace solvane::vst3
