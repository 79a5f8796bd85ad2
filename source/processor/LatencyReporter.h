#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// Carries a latency change from the audio thread to the host. Telling the host takes
// JUCE's listener lock, so the audio side only records the new value; a message-thread
// timer delivers it.
class LatencyReporter : private juce::Timer
{
public:
    explicit LatencyReporter (juce::AudioProcessor& owner);
    ~LatencyReporter() override;

    // Any thread, lock-free.
    void post (int samples) noexcept;

    // Message thread: hands a posted latency to the host. Returns true when it did.
    bool deliver();

private:
    void timerCallback() override;

    static constexpr int pollIntervalMs = 20;

    juce::AudioProcessor& processor;
    std::atomic<int> pending { -1 };
};
