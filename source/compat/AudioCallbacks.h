#pragma once

#include "Nonblocking.h"

#include <atomic>
#include <thread>

namespace tarn::compat
{
// Which threads are inside a host's audio callback of ours, process-wide. The wrappers mark
// the whole call, from before JUCE hands the block's parameter changes to the processor, so
// code that answers a parameter change can tell the audio thread from a control thread even
// when a host prepares and processes on one thread. Lock-free and with no thread-local
// storage: a module's thread-local block is allocated on a thread's first touch.
class AudioCallbacks
{
public:
    // Marks the calling thread for its lifetime (audio thread).
    class Scope
    {
    public:
        Scope() noexcept SOLVANE_NONBLOCKING;
        ~Scope() SOLVANE_NONBLOCKING;

        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;

    private:
        int place = -1;
    };

    static bool isCallingThreadInside() noexcept SOLVANE_NONBLOCKING;

private:
    // Audio threads processing at once; past that a thread goes unmarked.
    static constexpr int places = 64;
    static std::atomic<std::thread::id> insideThreads[places];
};
} // namespace tarn::compat
