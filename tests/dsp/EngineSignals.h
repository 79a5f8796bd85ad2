/*
 * Builds stereo test signals as pairs of float vectors and feeds them through an engine in place,
 * cut into host-sized blocks. The same seed and arguments always give the same samples.
 */
#pragma once

#include "dsp/DspEngine.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Test signals and a driver that feeds an engine in fixed-size blocks.
namespace enginetest
{
struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;
};

// One seeded juce::Random feeds both channels in turn, so left and right differ; each sample lies
// in [-amplitude, amplitude).
inline Stereo noise (int length, juce::int64 seed, float amplitude = 0.25f)
{
    juce::Random random (seed);
    Stereo s { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };

    for (int i = 0; i < length; ++i)
    {
        s.left[(size_t) i] = amplitude * (random.nextFloat() * 2.0f - 1.0f);
        s.right[(size_t) i] = amplitude * (random.nextFloat() * 2.0f - 1.0f);
    }

    return s;
}

inline Stereo sine (int length, double frequency, double sampleRate, float peakLeft, float peakRight)
{
    Stereo s { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };

    for (int i = 0; i < length; ++i)
    {
        // Phase comes from the sample index, so each sine starts at zero and both channels share
        // one waveform with separate peaks.
        const auto v = (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate);
        s.left[(size_t) i] = peakLeft * v;
        s.right[(size_t) i] = peakRight * v;
    }

    return s;
}

inline Stereo sine (int length, double frequency, double sampleRate, float peak)
{
    return sine (length, frequency, sampleRate, peak, peak);
}

inline void process (DspEngine& engine, Stereo& s, int block, bool bypassed = false)
{
    for (size_t start = 0; start < s.left.size(); start += (size_t) block)
    {
        // The last block takes what is left: 700 samples in blocks of 512 become calls of 512 and
        // 188.
        const auto n = (int) std::min ((size_t) block, s.left.size() - start);

        if (bypassed)
            engine.processBypassed (s.left.data() + start, s.right.data() + start, n);
        else
            engine.process (s.left.data() + start, s.right.data() + start, n);
    }
}

// Silence is a zero-filled buffer pushed through the same block loop, 512 samples per call unless
// told otherwise.
inline void processSilence (DspEngine& engine, int samples, int block = 512)
{
    Stereo s { std::vector<float> ((size_t) samples), std::vector<float> ((size_t) samples) };
    process (engine, s, block);
}
} // namespace enginetest
