/*
 * Chains the half-band stages so that each one upsamples the previous one's output buffers, and on
 * the way down each stage writes into the buffers of the stage before it. prepare must run before
 * any processing, because it sizes the stages and works out fraction, allpassCoeff and latency,
 * which downsample and latencySamples read. After the first stage has decimated, a first-order
 * allpass on each channel lengthens the delay to a whole number of host samples.
 */
#include "Oversampler.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

void Oversampler::prepare (int stageCount, int maxHostBlock)
{
    numStages = std::clamp (stageCount, 1, maxStages);
    const auto block = std::max (1, maxHostBlock);

    rawLatency = 0.0f;

    for (int i = 0; i < numStages; ++i)
    {
        auto& stage = stages[(size_t) i];
        // Stage i is fed block << i samples per call, because stage 1 runs at twice the host rate.
        stage.prepare (i, block << i);
        // A stage's latency is counted at its higher rate, which is 2 << i times the host rate: 30
        // samples at stage 0 add 15 host samples.
        rawLatency += stage.latency / (float) (2 << i);
    }

    // Lengthen the delay to the next whole sample; a fraction below the golden ratio
    // gets one more sample, because a first-order allpass with a delay that short has
    // a group delay that drifts too far from flat across the audio band.
    fraction = 1.0f - (rawLatency - std::floor (rawLatency));

    // Example: a raw latency of 15.3 leaves a fraction of 0.7; 15.6 leaves 0.4, which is raised to
    // 1.4; a whole raw latency gives about 1, which is set to 0 so that no trim runs.
    if (juce::approximatelyEqual (fraction, 1.0f))
        fraction = 0.0f;
    else if (fraction < 0.618f)
        fraction += 1.0f;

    // d is recovered from fraction: 0.7 stays 0.7, and 1.4 drops to 0.4 and is raised back to 1.4.
    auto d = fraction - std::floor (fraction);

    if (d < 0.618f && fraction >= 1.0f)
        d += 1.0f;

    // This is the first-order allpass coefficient for a low-frequency delay of d samples: d = 0.7
    // gives 0.3 / 1.7 ≈ 0.176, and d = 1.4 gives about -0.167.
    allpassCoeff = (1.0f - d) / (1.0f + d);

    reset();

    // The sum is a whole number, for example 15.3 + 0.7 = 16 or 15.6 + 1.4 = 17, and it is capped
    // at 255.
    latency = std::min (255, (int) std::lround (rawLatency + fraction));
}

void Oversampler::reset() noexcept
{
    for (auto& stage : stages)
        stage.reset();

    allpassState.fill ({});
}

void Oversampler::upsample (const float* left, const float* right, int count) noexcept
{
    const float* l = left;
    const float* r = right;
    auto n = count;

    for (int i = 0; i < numStages; ++i)
    {
        auto& stage = stages[(size_t) i];
        stage.upsample (l, r, n);
        l = stage.output (0);
        r = stage.output (1);
        n *= 2;
    }
}

void Oversampler::downsample (float* left, float* right, int count) noexcept
{
    for (int i = numStages - 1; i > 0; --i)
    {
        auto& previous = stages[(size_t) (i - 1)];
        // Stage i writes count << i samples, which is its lower rate, into stage i-1's output
        // buffers; stage i-1 then reads twice as many.
        stages[(size_t) i].downsample (previous.output (0), previous.output (1), count << i);
    }

    stages[0].downsample (left, right, count);

    // When fraction is 0 the filters already delay a whole number of samples, so the allpass is
    // skipped.
    if (fraction > 0.0f)
    {
        applyAllpass (left, count, 0);
        applyAllpass (right, count, 1);
    }
}

void Oversampler::applyAllpass (float* samples, int count, int channel) noexcept
{
    auto& state = allpassState[(size_t) channel];
    auto x1 = state.previousIn;
    auto y1 = state.previousOut;
    const auto a = allpassCoeff;

    for (int k = 0; k < count; ++k)
    {
        const auto x = samples[k];
        // y[n] = a·x[n] + x[n-1] - a·y[n-1]. The last input and output of each channel carry over
        // to the next block.
        const auto y = (x - y1) * a + x1;
        samples[k] = y;
        x1 = x;
        y1 = y;
    }

    state.previousIn = x1;
    state.previousOut = y1;
}
