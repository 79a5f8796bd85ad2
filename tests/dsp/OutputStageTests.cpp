#include "EngineSignals.h"
#include "dsp/FilterDesigners.h"
#include "dsp/SoftClipper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
using enginetest::noise;
using enginetest::sine;
using enginetest::Stereo;

// Runs the whole input through the engine in blocks, with the settings of the first block.
Stereo run (DspEngine& engine, const EngineParams& p, const Stereo& in, int block = 256)
{
    juce::ScopedNoDenormals noDenormals;
    auto out = in;
    const auto length = (int) in.left.size();

    for (int start = 0; start < length; start += block)
    {
        const auto n = std::min (block, length - start);
        engine.setParams (p);
        engine.process (out.left.data() + start, out.right.data() + start, n);
    }

    return out;
}

EngineParams driven (float driveDb)
{
    EngineParams p;
    p.driveDb = driveDb;
    p.compensationDb = -driveDb;
    p.voice = 2;
    p.character = 2;
    return p;
}

// K-weighted mean power of the last `length` samples of a stereo signal.
double kWeightedPower (const Stereo& s, double rate, int length)
{
    const auto shelf = filters::highShelfCoeffs (rate, 1681.0, 4.0, 0.7071);
    const auto highPass = filters::highPassCoeffs (rate, 38.0, 0.5);
    BiquadState states[4];
    double sum = 0.0;
    const auto total = (int) s.left.size();

    for (int i = 0; i < total; ++i)
    {
        const auto l = states[1].process (highPass, states[0].process (shelf, s.left[(size_t) i]));
        const auto r = states[3].process (highPass, states[2].process (shelf, s.right[(size_t) i]));

        if (i >= total - length)
            sum += ((double) l * l + (double) r * r) * 0.5;
    }

    return sum / length;
}
} // namespace

TEST (OutputStageTest, MixZeroGivesTheExactlyDelayedInputAtEveryOversampling)
{
    for (int os = 0; os <= 2; ++os)
    {
        DspEngine engine;
        engine.prepare (48000.0, 256);
        auto p = driven (30.0f);
        p.osIndex = os;
        p.mix = 0.0f;
        p.noise = 1.0f;

        const auto in = noise (4096, 11, 0.7f);
        const auto out = run (engine, p, in, 100);
        const auto delay = engine.latency[(size_t) os];
        const int expectedDelays[] { 0, 49, 61 };
        EXPECT_EQ (delay, expectedDelays[os]);

        for (int i = 0; i < 4096; ++i)
        {
            const auto expectedLeft = i >= delay ? in.left[(size_t) (i - delay)] : 0.0f;
            const auto expectedRight = i >= delay ? in.right[(size_t) (i - delay)] : 0.0f;
            ASSERT_EQ (out.left[(size_t) i], expectedLeft) << "os " << os << " sample " << i;
            ASSERT_EQ (out.right[(size_t) i], expectedRight) << "os " << os << " sample " << i;
        }
    }
}

TEST (OutputStageTest, BypassGlidesToTheDelayedInputWhileTheOutMeterShowsTheProcessedLevel)
{
    DspEngine bypassed, processed;
    bypassed.prepare (48000.0, 256);
    processed.prepare (48000.0, 256);

    auto p = driven (40.0f);
    p.autoLevel = 0;
    p.compensationDb = 0.0f; // far hotter than the input, so the meters tell them apart
    const auto in = sine (48000, 220.0, 48000.0, 0.02f, 0.01f);
    const Stereo first { { in.left.begin(), in.left.begin() + 24000 }, { in.right.begin(), in.right.begin() + 24000 } };
    const Stereo second { { in.left.begin() + 24000, in.left.end() }, { in.right.begin() + 24000, in.right.end() } };

    run (bypassed, p, first);
    run (processed, p, first);

    auto bypassOn = p;
    bypassOn.bypass = true;
    const auto out = run (bypassed, bypassOn, second);
    const auto reference = run (processed, p, second);

    // 30 ms of glide at 48 kHz is 1440 samples; from then on only rounding of the
    // cross-fade's last step separates the output from the delayed input.
    const auto delay = bypassed.latency[1];

    for (int i = 1440; i < 24000; ++i)
    {
        ASSERT_NEAR (out.left[(size_t) i], in.left[(size_t) (24000 + i - delay)], 1e-7f) << i;
        ASSERT_NEAR (out.right[(size_t) i], in.right[(size_t) (24000 + i - delay)], 1e-7f) << i;
    }

    EXPECT_EQ (bypassed.levelDb[DspEngine::meterOut].load(), processed.levelDb[DspEngine::meterOut].load());
    EXPECT_GT (bypassed.levelDb[DspEngine::meterOut].load(), bypassed.levelDb[DspEngine::meterIn].load() + 6.0f);
    EXPECT_GT (std::abs (reference.left[20000] - out.left[20000]), 1e-3f);
}

TEST (OutputStageTest, SoftClipperTable)
{
    struct Case
    {
        float in, out, tolerance;
    };

    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f },
        { 0.5f, 0.5f, 0.0f },
        { 0.7728f, 0.7728f, 0.0f },
        { -0.7728f, -0.7728f, 0.0f },
        { 0.7729f, 0.7729f, 1e-7f },                                       // slope 1 at the knee
        { 1.0f, (float) (0.7728 + 0.19325 * std::tanh (0.2272 / 0.19325)), 1e-6f },
        { 10.0f, 0.96605f, 1e-6f },
        { -10.0f, -0.96605f, 1e-6f },
        { 1e30f, 0.96605f, 1e-6f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (soft_clipper::process (c.in), c.out, c.tolerance) << c.in;
}

TEST (OutputStageTest, NoiseStaysSilentWithoutInputAndFadesInWithIt)
{
    for (int voice = 0; voice < 3; ++voice)
    {
        DspEngine engine;
        engine.prepare (48000.0, 256);
        EngineParams p;
        p.voice = voice;
        p.noise = 1.0f;

        const Stereo silence { std::vector<float> (24000, 0.0f), std::vector<float> (24000, 0.0f) };
        const auto out = run (engine, p, silence);

        for (int i = 0; i < 24000; ++i)
            ASSERT_TRUE (out.left[(size_t) i] == 0.0f && out.right[(size_t) i] == 0.0f) << "voice " << voice << " sample " << i;

        // A quiet signal above the gate opens it; the difference to a noiseless engine is the noise.
        DspEngine quiet;
        quiet.prepare (48000.0, 256);
        auto noNoise = p;
        noNoise.noise = 0.0f;
        const auto in = sine (24000, 1000.0, 48000.0, 0.001f, 0.001f);
        const auto withNoise = run (engine, p, in);
        const auto without = run (quiet, noNoise, in);
        EXPECT_GT (std::abs (withNoise.left[23999] - without.left[23999]) + std::abs (withNoise.left[23000] - without.left[23000]), 1e-6f);
    }
}

TEST (OutputStageTest, AutoLevelSettlesTheKWeightedOutputWhereItAims)
{
    // Match lands on the input level; Follow keeps 30 % of the drive (0.3 x 20 dB = +6 dB).
    struct Case
    {
        int autoLevel;
        float driveDb, compensationDb;
        double expectedDb;
    };

    const Case cases[] = { { 1, 30.0f, -30.0f, 0.0 }, { 2, 20.0f, -14.0f, 6.0 } };

    for (const auto& c : cases)
    {
        for (int voice = 0; voice < 3; ++voice)
        {
            DspEngine engine;
            engine.prepare (48000.0, 512);
            auto p = driven (c.driveDb);
            p.compensationDb = c.compensationDb;
            p.voice = voice;
            p.autoLevel = c.autoLevel;
            p.clip = false;

            Stereo in = noise (48000 * 4, 3, 0.05f);
            const auto tone = sine (48000 * 4, 150.0, 48000.0, 0.05f, 0.04f);

            for (size_t i = 0; i < in.left.size(); ++i)
            {
                in.left[i] += tone.left[i];
                in.right[i] += tone.right[i];
            }

            const auto out = run (engine, p, in, 512);
            const auto inDb = 10.0 * std::log10 (kWeightedPower (in, 48000.0, 48000));
            const auto outDb = 10.0 * std::log10 (kWeightedPower (out, 48000.0, 48000));
            EXPECT_NEAR (outDb - inDb, c.expectedDb, 0.5) << "auto level " << c.autoLevel << " voice " << voice;
        }
    }
}

TEST (OutputStageTest, DeltaOfAnAlmostLinearSettingIsCloseToSilence)
{
    DspEngine engine;
    engine.prepare (48000.0, 256);
    auto p = driven (-20.0f);
    p.voice = 0;
    p.delta = true;

    const auto in = sine (48000, 1000.0, 48000.0, 0.25f, 0.2f);
    const auto out = run (engine, p, in);
    double inPower = 0.0, outPower = 0.0;

    for (int i = 24000; i < 48000; ++i)
    {
        inPower += (double) in.left[(size_t) i] * in.left[(size_t) i];
        outPower += (double) out.left[(size_t) i] * out.left[(size_t) i];
    }

    // Only the voicing EQ's small colour remains.
    const auto deltaDb = 10.0 * std::log10 (outPower / inPower);
    std::printf ("delta of a linear setting: %.1f dB below the input\n", -deltaDb);
    EXPECT_LT (deltaDb, -30.0);
}

TEST (OutputStageTest, MidModeWithLeftOnlyInputPassesTheSideDry)
{
    DspEngine engine;
    engine.prepare (48000.0, 256);
    auto p = driven (30.0f);
    p.stereoMode = 1;
    p.clip = false;

    const auto in = sine (9600, 300.0, 48000.0, 0.3f, 0.0f);
    const auto out = run (engine, p, in);
    const auto delay = engine.latency[1];
    double midDifference = 0.0;

    for (int i = delay; i < 9600; ++i)
    {
        const auto dryLeft = in.left[(size_t) (i - delay)];
        ASSERT_NEAR ((out.left[(size_t) i] - out.right[(size_t) i]) * 0.5f, dryLeft * 0.5f, 1e-6f) << i;
        midDifference = std::max (midDifference, (double) std::abs ((out.left[(size_t) i] + out.right[(size_t) i]) * 0.5f - dryLeft * 0.5f));
    }

    // The mid itself went through the preamp.
    EXPECT_GT (midDifference, 1e-3);
}

TEST (VoiceFadeTest, VoiceChangesDuringAFadeNeverJump)
{
    // Three changes 5 ms apart, each in the middle of the previous 10 ms fade, at 2x.
    struct Case
    {
        int first, second, third;
    };

    const Case cases[] = { { 0, 2, 1 }, { 0, 2, 0 }, { 2, 1, 0 } };

    for (const auto& c : cases)
    {
        DspEngine engine;
        engine.prepare (48000.0, 48);
        auto p = driven (30.0f);
        p.autoLevel = 0;
        p.compensationDb = 0.0f;
        p.clip = false;
        p.voice = c.first;

        const auto in = sine (48000, 50.0, 48000.0, 0.1f, 0.1f);
        auto out = in;
        float biggestStep = 0.0f;

        for (int block = 0; block < 1000; ++block)
        {
            if (block == 200)
                p.voice = c.second;

            if (block == 205)
                p.voice = c.third;

            engine.setParams (p);
            engine.process (out.left.data() + block * 48, out.right.data() + block * 48, 48);
        }

        for (int i = 4800; i < 48000; ++i)
            biggestStep = std::max (biggestStep, std::abs (out.left[(size_t) i] - out.left[(size_t) i - 1]));

        // A driven 50 Hz wave moves well under 0.05 per sample; restarting a fade from the
        // old voice at full weight jumps by a large part of the difference of two models.
        EXPECT_LT (biggestStep, 0.05f) << c.first << " " << c.second << " " << c.third;
    }
}

TEST (OutputStageTest, NoiseDoesNotDependOnTheHostsBlockSize)
{
    // Noise on with a quiet tone, then off until the gate has closed, then on again: the
    // noise drawn later must be the same whether the host sends 1 or 512 samples at a time,
    // so a closed gate draws nothing, also in the rest of the block in which it closed.
    const auto in = sine (512 * 190, 1000.0, 48000.0, 0.01f);

    auto runIn = [&in] (int block)
    {
        DspEngine engine;
        engine.prepare (48000.0, 512);
        EngineParams p;
        p.osIndex = 0;
        auto out = in;

        for (int start = 0; start < (int) in.left.size(); start += block)
        {
            p.noise = start < 512 * 20 || start >= 512 * 160 ? 1.0f : 0.0f;
            engine.setParams (p);
            engine.process (out.left.data() + start, out.right.data() + start, block);
        }

        return out;
    };

    // The hum oscillator restarts from its phase at every block and the gate opens on the
    // input peak of the whole block, which moves the output by far less than 1e-6; a
    // different draw of the noise moves it by a few hundred times that.
    const auto small = runIn (1);
    const auto large = runIn (512);
    float biggestDifference = 0.0f;

    for (size_t i = 0; i < in.left.size(); ++i)
        biggestDifference = std::max ({ biggestDifference, std::abs (small.left[i] - large.left[i]),
                                        std::abs (small.right[i] - large.right[i]) });

    EXPECT_LT (biggestDifference, 1e-6f);
}
