#include "LatencyReporter.h"

LatencyReporter::LatencyReporter (juce::AudioProcessor& owner)
    : processor (owner)
{
    startTimer (pollIntervalMs);
}

LatencyReporter::~LatencyReporter()
{
    stopTimer();
}

void LatencyReporter::post (int samples) noexcept
{
    pending.store (samples, std::memory_order_release);
}

bool LatencyReporter::deliver()
{
    const auto samples = pending.exchange (-1, std::memory_order_acq_rel);

    if (samples < 0)
        return false;

    processor.setLatencySamples (samples);
    return true;
}

void LatencyReporter::timerCallback()
{
    deliver();
}
