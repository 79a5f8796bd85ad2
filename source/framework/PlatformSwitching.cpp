// Deferred switching: a change of many parameters at once waits, while audio runs, until
// the audio side has faded out; the timer then applies it and the output fades back in.
#include "Platform.h"

namespace vandrel
{
namespace
{
constexpr int idleTimerMs = 33;
constexpr int switchTimerMs = 2;

// Audio counts as running while blocks arrive within four block lengths, at least 100 ms.
constexpr double runningBlocks = 4.0;
constexpr double runningMinimumMs = 100.0;

// A switch the audio side never acknowledges is applied after three block lengths plus
// 5 ms, at least 200 ms.
constexpr double timeoutBlocks = 3.0;
constexpr double timeoutExtraMs = 5.0;
constexpr double timeoutMinimumMs = 200.0;

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}
} // namespace

bool Platform::isAudioRunning() const
{
    if (processor.isNonRealtime() || lastBlockPassedThrough.load())
        return false;

    if (bypassValue != nullptr && bypassValue->load() >= 0.5f)
        return false;

    return nowMs() - lastBlockMs.load() < juce::jmax (runningBlocks * blockMs.load(), runningMinimumMs);
}

void Platform::runDeferred (std::function<void()> change, bool wantFade)
{
    bool queued = false;

    {
        const juce::ScopedLock sl (lock);
        queued = ! deferred.empty() || (wantFade && isAudioRunning());

        if (queued)
            deferred.push_back (std::move (change));
    }

    if (! queued)
    {
        runAsWriter (change);
        return;
    }

    // It runs with the switch already in progress.
    if (switchPending)
        return;

    if (isAudioRunning())
    {
        requestedSwitch = swapFade.raiseTarget();
        switchPending = true;
        switchRequestMs = nowMs();
        startTimer (switchTimerMs);
        return;
    }

    drainDeferred();
}

void Platform::runAsWriter (const std::function<void()>& work)
{
    // Counted, so that a state restored meanwhile on another thread knows this work may
    // run over it.
    {
        const juce::ScopedLock sl (lock);
        ++writersRunning;
    }

    work();

    const juce::ScopedLock sl (lock);
    --writersRunning;
}

void Platform::drainDeferred()
{
    for (;;)
    {
        std::function<void()> change;

        {
            const juce::ScopedLock sl (lock);

            if (deferred.empty())
                break;

            change = std::move (deferred.front());
            deferred.pop_front();
            ++writersRunning;
        }

        change();

        const juce::ScopedLock sl (lock);
        --writersRunning;
    }

    completePendingSwitch();
}

void Platform::completePendingSwitch()
{
    if (! switchPending)
        return;

    swapFade.completed.store (requestedSwitch);
    switchPending = false;
    startTimer (idleTimerMs);
}

void Platform::timerCallback()
{
    // The timer always runs on JUCE's message thread, so it keeps the lock-free thread test
    // right should the host move that thread.
    messageThread.store (std::this_thread::get_id(), std::memory_order_relaxed);

    {
        const auto wasApplying = applying.exchange (true);
        applyPendingMidi();
        applying.store (wasApplying);
    }

    takePendingProgram();

    if (openGestures.load() == 0 && ! switchPending)
        splitLongTransaction();

    if (! switchPending)
        return;

    const auto acknowledged = SwapFade::difference (swapFade.acked.load(), requestedSwitch) >= 0;
    const auto timeout = juce::jmax (timeoutBlocks * blockMs.load() + timeoutExtraMs, timeoutMinimumMs);

    if (acknowledged || ! isAudioRunning() || nowMs() - switchRequestMs > timeout)
        drainDeferred();
}

void Platform::onAudioBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool passThrough) noexcept SOLVANE_NONBLOCKING
{
    captureMidi (midi);

    skipFade.store (passThrough);
    lastBlockPassedThrough.store (passThrough);

    const auto rate = processor.getSampleRate();
    blockMs.store (rate > 0.0 ? buffer.getNumSamples() * 1000.0 / rate : 0.0);
    lastBlockMs.store (nowMs());

    if (passThrough)
        swapFade.passThrough();
    else
        swapFade.latch();
}

void Platform::processSwitchFade (juce::AudioBuffer<float>& buffer, int latencySamples, double gapMs) noexcept SOLVANE_NONBLOCKING
{
    if (skipFade.load())
        return;

    const auto channels = juce::jmin (processor.getMainBusNumOutputChannels(), buffer.getNumChannels());

    if (channels >= 1)
        swapFade.process (buffer.getArrayOfWritePointers(), channels, buffer.getNumSamples(),
                          processor.getSampleRate(), latencySamples, gapMs);
}
} // namespace vandrel
