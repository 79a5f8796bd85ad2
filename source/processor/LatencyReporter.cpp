/*
 * post sets a flag from any thread. deliver, called directly or from the 20 ms timer, clears it
 * and sends the callback's latency of that moment, so several posts make one host call.
 */
#include "LatencyReporter.h"

LatencyReporter::LatencyReporter (juce::AudioProcessor& owner, std::function<int()> currentLatency)
    : processor (owner), latencyNow (std::move (currentLatency))
{
    startTimer (pollIntervalMs);
}

LatencyReporter::~LatencyReporter()
{
    stopTimer();
}

void LatencyReporter::post() noexcept
{
    pending.store (true, std::memory_order_release);
}

bool LatencyReporter::deliver()
{
    if (! pending.exchange (false, std::memory_order_acq_rel))
        return false;

    processor.setLatencySamples (latencyNow());
    return true;
}

void LatencyReporter::timerCallback()
{
    deliver();
}
