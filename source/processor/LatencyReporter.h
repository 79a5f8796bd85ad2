#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

// Carries a latency change from the audio thread to the host. Telling the host takes
// JUCE's listener lock, so the audio side only records that the latency changed; a
// message-thread timer tells the host. What it tells is the latency of the setting in force
// when it runs, never a value recorded earlier: a late delivery cannot undo a newer report
// and so cost the host another re-activation.
class LatencyReporter : private juce::Timer
{
public:
    LatencyReporter (juce::AudioProcessor& owner, std::function<int()> currentLatency);
    ~LatencyReporter() override;

    // Any thread, lock-free.
    void post() noexcept;

    // Message thread: tells the host the current latency when a change was posted. Returns
    // true when it did.
    bool deliver();

private:
    void timerCallback() override;

    static constexpr int pollIntervalMs = 20;

    juce::AudioProcessor& processor;
    const std::function<int()> latencyNow;
    std::atomic<bool> pending { false };
};
