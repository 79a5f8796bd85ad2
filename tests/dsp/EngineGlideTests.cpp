/*
 * Checks how DspEngine carries parameter changes to their targets. Output level glides per sample,
 * and EQ gains step on a tick counter that runs on across blocks. A voice change starts a
 * crossfade sized for the oversampled core rate. Internal ramps and counters are read through
 * DspEngineTestAccess.
 */
#include "EngineSignals.h"
#include "EngineTestAccess.h"

#include <gtest/gtest.h>

using namespace enginetest;
using Access = DspEngineTestAccess;

namespace
{
DspEngine& prepared (DspEngine& engine, const EngineParams& p, double sampleRate = 48000.0)
{
    engine.prepare (sampleRate, 512);
    // The first setParams after prepare jumps without gliding, so each engine starts at its
    // targets.
    engine.setParams (p);
    return engine;
}

// Samples processed until the ramp has arrived, one sample at a time.
int samplesUntilSettled (DspEngine& engine, const Ramp& ramp, int limit = 5000)
{
    float l = 0.0f, r = 0.0f;

    for (int n = 0; n < limit; ++n)
    {
        // Checked before each sample, so a ramp that has already settled gives 0. The result is -1
        // when it still glides after limit samples.
        if (! ramp.isGliding())
            return n;

        engine.process (&l, &r, 1);
    }

    return -1;
}
} // namespace

TEST (EngineGlides, OutputGlidesOver1440SamplesAt48k)
{
    DspEngine engine;
    EngineParams p;
    prepared (engine, p);

    p.outputDb = -6.0f;
    engine.setParams (p);
    // 1440 samples at 48 kHz are 30 ms.
    EXPECT_EQ (samplesUntilSettled (engine, Access::output (engine)), 1440);
    EXPECT_EQ (Access::output (engine).current, -6.0f);
}

TEST (EngineGlides, FirstParametersAfterPrepareJumpWithoutGliding)
{
    DspEngine engine;
    EngineParams p;
    p.outputDb = -6.0f;
    p.lowGainDb = 5.0f;
    prepared (engine, p);

    EXPECT_FALSE (Access::output (engine).isGliding());
    EXPECT_EQ (Access::output (engine).current, -6.0f);
    EXPECT_EQ (Access::lowGain (engine).current, 5.0f);
}

TEST (EngineGlides, EqGainArrivesWithin96SamplesWhereverTheTickStands)
{
    // 90 steps at 16 per tick: six ticks. The tick counter runs on across blocks, so the
    // first tick comes 1 to 16 samples after the change: arrival after 81 to 96 samples.
    struct Case
    {
        int samplesBefore;
        int expected;
    };

    for (const auto c : { Case { 0, 81 }, Case { 5, 92 }, Case { 1, 96 }, Case { 15, 82 } })
    {
        DspEngine engine;
        EngineParams p;
        prepared (engine, p);
        processSilence (engine, c.samplesBefore, 1);
        // Five samples before the change leave the tick at 5. The first tick comes 12 samples
        // later, and five more ticks of 16 give 92.
        EXPECT_EQ (Access::eqTick (engine), c.samplesBefore % 16);

        p.lowGainDb = 10.0f;
        engine.setParams (p);
        EXPECT_EQ (Access::lowGain (engine).remaining, 90);
        EXPECT_EQ (samplesUntilSettled (engine, Access::lowGain (engine)), c.expected) << c.samplesBefore;
        EXPECT_EQ (Access::lowGain (engine).current, 10.0f);
    }
}

TEST (EngineGlides, VoiceChangeCrossFadesFor10MsAtTheCoreRate)
{
    struct Case
    {
        int osIndex;
        int fadeLength;
    };

    for (const auto c : { Case { 0, 480 }, Case { 1, 960 }, Case { 2, 1920 } })
    {
        DspEngine engine;
        EngineParams p;
        p.osIndex = c.osIndex;
        prepared (engine, p);
        // The fade is 480 samples times 2 to the power of osIndex.
        EXPECT_EQ (Access::fadeLength (engine), c.fadeLength);
        EXPECT_EQ (Access::fadeRemaining (engine), 0);

        p.voice = 1;
        EXPECT_FALSE (engine.setParams (p));
        EXPECT_EQ (Access::activeVoice (engine), 1);
        EXPECT_EQ (Access::fadeRemaining (engine), c.fadeLength);

        // 480 host samples are 10 ms whatever the oversampling: the fade is then over.
        processSilence (engine, 479, 100);
        // Each host sample advances the fade by 2^osIndex core samples. At os 2 that leaves 1920 -
        // 479 × 4 = 4, which the next host sample ends.
        EXPECT_EQ (Access::fadeRemaining (engine), c.fadeLength - 479 * (1 << c.osIndex));
        processSilence (engine, 1, 1);
        EXPECT_EQ (Access::fadeRemaining (engine), 0);
    }
}
