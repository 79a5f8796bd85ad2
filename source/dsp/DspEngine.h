#pragma once

#include "EngineParams.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

// The audio engine: input stage, oversampled core and output stage over a stereo pair.
// Everything it needs is sized in prepare(); process() neither locks nor allocates.
class DspEngine
{
public:
    DspEngine();

    void prepare (double newSampleRate, int maximumBlock);
    bool setParams (const EngineParams& p);
    void process (float* left, float* right, int count);
    void processBypassed (float* left, float* right, int count);
    void reset();

    double sampleRate = 48000.0;
    int maxBlock = 512;
    int osIndex = 1;
    std::array<int, 3> latency { 0, 0, 0 };

    // Read-outs for the panel, written on the audio thread.
    std::array<std::atomic<float>, 3> levelDb;
    std::atomic<float> thdPercent { 0.0f };

    // Learn handshake: the panel raises the request, the engine publishes the result.
    std::atomic<bool> learnRequest { false };
    std::atomic<bool> learnReady { false };
    std::atomic<float> learnedRmsDb { -100.0f };
    std::atomic<float> learnedPeakDb { -100.0f };

private:
    EngineParams params;
    bool firstParams = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DspEngine)
};
