/*
 * Tests the halfband stages and the oversampler built from them. They cover each stage's filter
 * lengths and latency and the polyphase split of a tap set. They also check that an up-then-down
 * round trip with nothing in between gives back the input, delayed by the reported latency, at
 * unity gain and whatever the host block size. The parameterised cases pair a stage count with the
 * integer latency, raw latency and allpass coefficient the oversampler must report.
 */
#include "dsp/Oversampler.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// Sample i is amplitude * sin(2π f i / rate), so every call starts at phase zero and two calls
// with the same arguments are identical.
std::vector<float> sine (int length, double frequency, double sampleRate, float amplitude)
{
    std::vector<float> out ((size_t) length);

    for (int i = 0; i < length; ++i)
        out[(size_t) i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate);

    return out;
}

// Up and down again with nothing in between, in blocks of `block` host samples.
std::vector<float> roundTrip (int stages, int block, const std::vector<float>& input)
{
    // A fresh oversampler per call, so every round trip starts from the same filter state and
    // results of different block sizes can be compared exactly.
    Oversampler oversampler;
    oversampler.prepare (stages, block);

    auto left = input;
    auto right = input;

    for (size_t start = 0; start < left.size(); start += (size_t) block)
    {
        // The last chunk may be short: 1000 samples in blocks of 7 give 142 full blocks and a
        // final 6.
        const auto n = (int) std::min ((size_t) block, left.size() - start);
        oversampler.upsample (left.data() + start, right.data() + start, n);
        oversampler.downsample (left.data() + start, right.data() + start, n);
    }

    // Both channels get the same input, so any difference means the channels were filtered
    // differently.
    EXPECT_EQ (left, right);
    return left;
}

struct RoundTripCase
{
    int stages;
    int latency;
    float rawLatency;
    float allpassCoeff;
};

class OversamplerRoundTrip : public testing::TestWithParam<RoundTripCase>
{
};
} // namespace

// The latencies equal the summed group delays of the two symmetric filters, (119 − 1) / 2 + (79 −
// 1) / 2 = 98 and (51 − 1) / 2 + (35 − 1) / 2 = 42. At the host rate, 98 samples at 2x are 49, the
// one-stage latency, and adding 42 at 4x gives 49 + 10.5 = 59.5, the two-stage raw latency.
TEST (HalfbandStage, FilterLengthsAndLatencyPerStage)
{
    HalfbandStage first, second;
    first.prepare (0, 64);
    second.prepare (1, 128);

    EXPECT_EQ (first.upLength(), 119);
    EXPECT_EQ (first.downLength(), 79);
    EXPECT_FLOAT_EQ (first.latency, 98.0f);
    EXPECT_EQ (second.upLength(), 51);
    EXPECT_EQ (second.downLength(), 35);
    EXPECT_FLOAT_EQ (second.latency, 42.0f);
}

TEST (HalfbandStage, PolyphaseTapsKeepEveryOtherTapUpToTheCentreAndPadToFour)
{
    // Taps 1 to 11: indices 0, 2 and 4 give 1, 3 and 5, and one zero pads the count to four, which
    // is returned in padded.
    std::vector<float> taps (11);

    for (size_t i = 0; i < taps.size(); ++i)
        taps[i] = (float) i + 1.0f;

    std::vector<float> even;
    int padded = 0;
    HalfbandStage::polyphaseTaps (taps, even, padded);

    EXPECT_EQ (padded, 4);
    EXPECT_EQ (even, (std::vector<float> { 1.0f, 3.0f, 5.0f, 0.0f }));
}

TEST_P (OversamplerRoundTrip, LowSineComesOutAtTheLatencyWithUnityGain)
{
    const auto c = GetParam();
    const auto input = sine (4800, 200.0, 48000.0, 0.5f);
    const auto output = roundTrip (c.stages, 256, input);

    // Prepared with block 16 while the round trip used 256, so the expected latency figures must
    // not depend on the block size.
    Oversampler probe;
    probe.prepare (c.stages, 16);
    EXPECT_EQ (probe.latencySamples(), c.latency);
    EXPECT_FLOAT_EQ (probe.rawLatency, c.rawLatency);
    EXPECT_FLOAT_EQ (probe.allpassCoeff, c.allpassCoeff);

    // Past the filters' start-up, the output is the input L samples late; one sample
    // off either way is a far larger error, so the alignment is exact.
    auto errorAt = [&] (int delay)
    {
        auto worst = 0.0f;

        // Samples before 400 are skipped while the filters are still filling.
        for (size_t k = 400; k < output.size(); ++k)
            worst = std::max (worst, std::abs (output[k] - input[k - (size_t) delay]));

        return worst;
    };

    EXPECT_LT (errorAt (c.latency), 1.0e-4f);
    // At 200 Hz a cycle is 240 samples, so a shift of one sample moves a 0.5 sine by up to about
    // 0.5 × 2π / 240 ≈ 0.013, above the 1e-2 bound.
    EXPECT_GT (errorAt (c.latency - 1), 1.0e-2f);
    EXPECT_GT (errorAt (c.latency + 1), 1.0e-2f);

    // The gain of the best fit: the pass-band ripple leaves about 0.0015 dB at 200 Hz.
    double cross = 0.0, power = 0.0;

    // cross / power is the least-squares gain g that minimises the sum of (output − g·x)², with x
    // the input delayed by the latency.
    for (size_t k = 400; k < output.size(); ++k)
    {
        const auto x = (double) input[k - (size_t) c.latency];
        cross += x * output[k];
        power += x * x;
    }

    EXPECT_NEAR (20.0 * std::log10 (cross / power), 0.0, 0.003);
}

TEST_P (OversamplerRoundTrip, OneSampleBlocksMatchLargeBlocks)
{
    // 3 kHz is a tenth of the way to the 24 kHz Nyquist frequency; blocks of 7 do not divide 1000,
    // so a short tail is also covered.
    const auto input = sine (1000, 3000.0, 48000.0, 0.7f);
    EXPECT_EQ (roundTrip (GetParam().stages, 1, input), roundTrip (GetParam().stages, 512, input));
    EXPECT_EQ (roundTrip (GetParam().stages, 7, input), roundTrip (GetParam().stages, 512, input));
}

INSTANTIATE_TEST_SUITE_P (Factors, OversamplerRoundTrip,
                          testing::Values (RoundTripCase { 1, 49, 49.0f, 1.0f },
                                           RoundTripCase { 2, 61, 59.5f, -0.2f }));
