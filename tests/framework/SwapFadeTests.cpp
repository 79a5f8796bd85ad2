// The audio side of the click-free switch, sample by sample at 48 kHz, against the fade's
// own float arithmetic.
#include "framework/SwapFade.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int latency = 49;
constexpr double gapMs = 20.0;
constexpr int holdSamples = 960 + latency;

// The raised-cosine level of a fade position, computed as the fade computes it.
float level (float gain)
{
    return 0.5f - 0.5f * std::cos (3.1415927f * gain);
}

const float outStep = (float) (1000.0 / (5.0 * rate));
const float inStep = (float) (1000.0 / (10.0 * rate));

// Drives a fade over a constant signal of 1, block by block, as the processor does: latch
// at the start of the block, fade at the end. Collects every output sample.
struct Harness
{
    SwapFade fade;
    std::vector<float> output;

    void run (int samples, int block = 64)
    {
        std::vector<float> buffer;

        for (int done = 0; done < samples; done += block)
        {
            const auto n = std::min (block, samples - done);
            buffer.assign ((size_t) n, 1.0f);
            float* channels[] = { buffer.data() };
            fade.latch();
            fade.process (channels, 1, n, rate, latency, gapMs);
            output.insert (output.end(), buffer.begin(), buffer.end());
        }
    }

    // Samples of silence from `from` on, until the first that is not.
    int silentRun (size_t from) const
    {
        size_t i = from;

        while (i < output.size() && output[i] == 0.0f)
            ++i;

        return (int) (i - from);
    }
};

// The fade-out's levels until the gain reaches 0, in float as the fade steps it.
std::vector<float> fadeOutLevels (int& samplesToZero)
{
    std::vector<float> levels;
    float gain = 1.0f;

    while (gain > 0.0f)
    {
        gain = std::max (gain - outStep, 0.0f);
        levels.push_back (level (gain));
    }

    samplesToZero = (int) levels.size();
    return levels;
}
} // namespace

TEST (SwapFade, NothingToDoLeavesTheAudioUntouched)
{
    Harness h;
    h.run (1000);

    for (const auto sample : h.output)
        ASSERT_EQ (sample, 1.0f);
}

TEST (SwapFade, FullSwitchIsFiveMillisecondsOutHoldThenTenMillisecondsIn)
{
    Harness h;
    h.fade.target.store (1);

    // Fade-out: the raised cosine down, silent from the 240th sample on.
    int samplesToZero = 0;
    const auto outLevels = fadeOutLevels (samplesToZero);
    EXPECT_LE (samplesToZero, 241);

    h.run (320);

    for (size_t i = 0; i < outLevels.size(); ++i)
        ASSERT_EQ (h.output[i], outLevels[i]) << i;

    EXPECT_EQ (h.silentRun (239), 320 - 239) << "silent after 240 samples";
    EXPECT_EQ (h.fade.acked.load(), 1) << "acknowledged once the gain is 0";

    // Silent and acknowledging while the change waits.
    h.run (640);
    EXPECT_EQ (h.silentRun (239), 960 - 239);

    // The change is applied: hold of 20 ms plus the latency, then 480 samples of fade-in.
    h.fade.completed.store (1);
    const auto appliedAt = h.output.size();
    h.run (4000);

    EXPECT_EQ (h.silentRun (appliedAt), holdSamples);

    float gain = 0.0f;
    size_t i = appliedAt + (size_t) holdSamples;

    for (int n = 0; gain < 1.0f; ++n, ++i)
    {
        gain = std::min (gain + inStep, 1.0f);
        ASSERT_EQ (h.output[i], level (gain)) << "fade-in sample " << n;
        ASSERT_LE (n, 481);
    }

    for (; i < h.output.size(); ++i)
        ASSERT_EQ (h.output[i], 1.0f) << i;
}

TEST (SwapFade, AcknowledgesOnlyOnceTheGainHasReachedZero)
{
    int samplesToZero = 0;
    fadeOutLevels (samplesToZero);

    Harness h;
    h.fade.target.store (1);
    h.run (samplesToZero - 1, samplesToZero - 1);
    EXPECT_EQ (h.fade.acked.load(), 0);
    h.run (1, 1);
    EXPECT_EQ (h.fade.acked.load(), 1);
}

TEST (SwapFade, GivesUpAfterAQuarterSecondOfSilenceAndFadesBackIn)
{
    Harness h;
    h.fade.target.store (1);

    // Silence is counted per block from the block in which the gain reached 0; the switch
    // is given up once more than 12000 samples have been silent.
    int blocks = 0;

    while (h.fade.givenUp != 1 && blocks < 100)
    {
        h.run (480, 480);
        ++blocks;
    }

    EXPECT_EQ (blocks, 26);
    const auto givenUpAt = h.output.size();
    h.run (3000);

    EXPECT_EQ (h.silentRun (givenUpAt), holdSamples);
    EXPECT_EQ (h.output.back(), 1.0f);

    // The late change then lands without a new fade.
    h.fade.completed.store (1);
    const auto before = h.output.size();
    h.run (500);

    for (auto i = before; i < h.output.size(); ++i)
        ASSERT_EQ (h.output[i], 1.0f);
}

TEST (SwapFade, PassThroughBlocksAcknowledgeAtOnceAndTheFadeStartsFromSilence)
{
    SwapFade fade;
    fade.target.store (3);
    fade.completed.store (2);
    fade.passThrough();
    EXPECT_EQ (fade.acked.load(), 3);
    EXPECT_EQ (fade.gain, 0.0f);

    // Nothing pending: full level again.
    fade.completed.store (3);
    fade.passThrough();
    EXPECT_EQ (fade.gain, 1.0f);
}

TEST (SwapFade, ANewRequestDuringTheFadeInFadesOutFromWhereItIs)
{
    Harness h;
    h.fade.target.store (1);
    h.run (480);
    h.fade.completed.store (1);
    h.run (holdSamples + 240, 1);
    const auto gainMidway = h.fade.gain;
    ASSERT_GT (gainMidway, 0.0f);
    ASSERT_LT (gainMidway, 1.0f);

    h.fade.target.store (2);
    const auto before = h.output.size();
    h.run (1, 1);
    EXPECT_EQ (h.output[before], level (gainMidway - outStep));
}

TEST (SwapFade, SwitchNumbersWrap)
{
    EXPECT_EQ (SwapFade::difference (INT_MIN, INT_MAX), 1);
    EXPECT_EQ (SwapFade::difference (INT_MAX, INT_MIN), -1);
    EXPECT_EQ (SwapFade::difference (5, 5), 0);

    Harness h;
    h.fade.target.store (INT_MAX);
    h.fade.completed.store (INT_MAX);
    h.fade.acked.store (INT_MAX);

    const auto next = h.fade.raiseTarget();
    EXPECT_EQ (next, INT_MIN);
    h.run (480);
    EXPECT_EQ (h.fade.acked.load(), INT_MIN);
    EXPECT_GE (SwapFade::difference (h.fade.acked.load(), next), 0);

    h.fade.completed.store (next);
    h.run (4000);
    EXPECT_EQ (h.output.back(), 1.0f);
}
