#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace solvane::vst3
{
// Keeps the calls that rebuild JUCE's processing state (activation, set-up, bus arrangements)
// apart from process(). Hosts make those calls from whatever thread they like while their
// audio thread goes on processing: Ardour 7.3 re-activates a plug-in from its GUI thread when
// the latency changes, and JUCE's client replaces the buffers process() is using.
//
// The audio side never waits: a block that meets a rebuild under way is not run. The control
// side closes the gate, then waits until a block already running has returned.
class ProcessGate
{
public:
    // Marks the calling thread as inside process() for its lifetime, whether the block runs or
    // is turned away: the host's lists, which JUCE and the carried changes call, may call back.
    class InsideProcess
    {
    public:
        explicit InsideProcess (ProcessGate& gateToMark) noexcept : gate (gateToMark)
        {
            gate.insideThread.store (std::this_thread::get_id(), std::memory_order_relaxed);
        }

        ~InsideProcess()
        {
            gate.insideThread.store ({}, std::memory_order_relaxed);
        }

        InsideProcess (const InsideProcess&) = delete;
        InsideProcess& operator= (const InsideProcess&) = delete;

    private:
        ProcessGate& gate;
    };

    // Audio thread, lock-free. True when the block may run; leave() must follow.
    bool tryEnter() noexcept
    {
        // Both sides announce themselves before they look at the other (sequentially
        // consistent), so at least one of them sees the other and steps back.
        running.fetch_add (1, std::memory_order_seq_cst);

        if (closed.load (std::memory_order_seq_cst) == 0)
            return true;

        leave();
        return false;
    }

    void leave() noexcept
    {
        running.fetch_sub (1, std::memory_order_seq_cst);
    }

    // Holds the gate closed for its lifetime. Control threads are serialised among
    // themselves; the mutex is recursive because some hosts change the arrangement from
    // inside a callback that activation set off.
    class Closed
    {
    public:
        explicit Closed (ProcessGate& gateToClose)
            : gate (gateToClose), lock (gate.controlMutex, std::defer_lock)
        {
            // A host that calls back from inside process() on the audio thread (JUCE calls the
            // host's parameter and event lists there) is inside the only block that runs: it
            // must neither wait for that block nor queue behind a control thread, which is
            // itself waiting for the block to return.
            if (std::this_thread::get_id() == gate.insideThread.load (std::memory_order_relaxed))
            {
                fromInsideBlock = true;
                return;
            }

            lock.lock();
            gate.closed.fetch_add (1, std::memory_order_seq_cst);
            engaged = true;

            while (gate.running.load (std::memory_order_seq_cst) != 0)
                std::this_thread::yield();
        }

        ~Closed()
        {
            if (engaged)
                gate.closed.fetch_sub (1, std::memory_order_seq_cst);
        }

        Closed (const Closed&) = delete;
        Closed& operator= (const Closed&) = delete;

        // The call came from inside the running block, on its thread: the gate could not be
        // closed, and anything that rebuilds what the block is using must not run.
        bool isFromInsideBlock() const noexcept { return fromInsideBlock; }

    private:
        ProcessGate& gate;
        std::unique_lock<std::recursive_mutex> lock;
        bool engaged = false, fromInsideBlock = false;
    };

private:
    std::atomic<int> running { 0 };
    std::atomic<int> closed { 0 };
    std::atomic<std::thread::id> insideThread {};
    std::recursive_mutex controlMutex;
};
} // namespace solvane::vst3
