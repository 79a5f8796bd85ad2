/*
 * Tests the saturator stage, the per-channel drift draws, the fast tanh and the engine's
 * distortion read-out. Stages are set up through prepareStage and then driven either one sample
 * per channel with processSample, or block-wise with processBlock followed by voicingBlock. The
 * checks cover fixed drift values, identical channels without drift, exact silence, results that
 * do not depend on how blocks are split, the tube sag threshold, which characters get a second
 * curve, less aliasing from the anti-aliased path, and no click when the curve changes on that
 * path.
 */
#include "dsp/DspEngine.h"
#include "dsp/Drift.h"
#include "dsp/FastTanh.h"
#include "dsp/SaturatorStage.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

namespace
{
// 10^(−18/20); test levels below are given as multiples of it.
constexpr double levelRef = 0.12589254117941673; // -18 dBFS

// The seed is fixed at 1, so drifted curves repeat from run to run.
SaturatorSettings settingsFor (int kind, int character, double drift = 0.0, bool adaa = false)
{
    SaturatorSettings s;
    s.kind = kind;
    s.character = character;
    s.levelRef = levelRef;
    s.drift = drift;
    s.seed = 1;
    s.adaa = adaa;
    return s;
}

// Sets the rate before configuring, then configures, resets and configures again; every test that
// uses this helper starts from a stage in this state.
void prepareStage (SaturatorStage& stage, const SaturatorSettings& s, double rate)
{
    stage.setSampleRate (rate);
    stage.configure (s, true);
    stage.reset();
    stage.configure (s, false);
}

// Energy in the bins that are not harmonics of the test tone below half the rate, relative
// to the whole output: what the curve's harmonics above the Nyquist frequency fold back as.
double aliasedShare (const std::vector<float>& signal, int toneBin)
{
    // A 16384-point transform over the last 16384 samples, so the start-up of the signal is left
    // out; JUCE's frequency-only transform needs a buffer of twice the size.
    constexpr int order = 14;
    constexpr int size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<float> data (2 * size, 0.0f);
    std::copy (signal.end() - size, signal.end(), data.begin());
    fft.performFrequencyOnlyForwardTransform (data.data());

    double total = 0.0, aliased = 0.0;

    // Bin 0 (DC) is left out, and only bins below half the size are counted.
    for (auto bin = 1; bin < size / 2; ++bin)
    {
        const auto energy = (double) data[(size_t) bin] * data[(size_t) bin];
        total += energy;

        // With toneBin 3079 only bins 3079 and 6158 count as harmonics; the third harmonic at bin
        // 9237 folds back to 16384 − 9237 = 7147 and is counted as aliased.
        if (bin % toneBin != 0)
            aliased += energy;
    }

    return aliased / total;
}
} // namespace

TEST (DriftTest, DrawsOfChannelsOneAndThirtyTwoAreFixed)
{
    // Worked out once from the draw's definition (SplitMix64 output function over the seed).
    struct Case
    {
        int seed, channel;
        double gainMul, biasOffset, trimDb;
    };

    const Case cases[] = {
        { 1, 0, 1.018248, -0.002695, 0.058656 },
        { 1, 1, 1.031096, -0.005194, -0.022742 },
        { 32, 0, 0.999636, -0.001831, 0.051809 },
        { 32, 1, 1.021679, -0.004198, -0.056786 },
    };

    for (const auto& c : cases)
    {
        // Drift amount 0.3; the trim is compared in dB, so the table lists decibels.
        const auto d = driftDraws (c.seed, c.channel, 0.3);
        SCOPED_TRACE ("seed " + std::to_string (c.seed) + " channel " + std::to_string (c.channel));
        EXPECT_NEAR (d.gainMul, c.gainMul, 5e-7);
        EXPECT_NEAR (d.biasOffset, c.biasOffset, 5e-7);
        EXPECT_NEAR (20.0 * std::log10 (d.outTrim), c.trimDb, 5e-7);
    }
}

TEST (DriftTest, NoDriftGivesIdenticalChannels)
{
    for (auto kind = 0; kind < 3; ++kind)
    {
        for (const auto adaa : { false, true })
        {
            SaturatorStage stage;
            prepareStage (stage, settingsFor (kind, 2, 0.0, adaa), 96000.0);

            std::vector<float> left (64), right (64);

            // Twenty blocks with the phase carried across blocks, so state carried between blocks
            // is also exercised.
            for (auto block = 0; block < 20; ++block)
            {
                for (auto i = 0; i < 64; ++i)
                    left[(size_t) i] = right[(size_t) i] = (float) (0.8 * std::sin (0.01 * (block * 64 + i)));

                if (adaa)
                {
                    for (auto i = 0; i < 64; ++i)
                    {
                        // Channel indices 0 and 1 are fed in turn, so any per-channel state is
                        // advanced alike.
                        left[(size_t) i] = stage.processSample (0, left[(size_t) i]);
                        right[(size_t) i] = stage.processSample (1, right[(size_t) i]);
                    }
                }
                else
                {
                    stage.processBlock (left.data(), right.data(), 64);
                    stage.voicingBlock (left.data(), right.data(), 64);
                }

                // With drift 0 both channels must produce bit-identical output, on both paths.
                ASSERT_EQ (left, right) << "kind " << kind << " adaa " << adaa;
            }
        }
    }
}

TEST (FastTanhTest, MatchesStdTanhOverTwelve)
{
    std::vector<float> in, out;

    // The step 1/4096 is a power of two, so x advances exactly, giving 24 × 4096 + 1 inputs.
    for (auto x = -12.0; x <= 12.0; x += 1.0 / 4096.0)
        in.push_back ((float) x);

    // The appended zero lands at the end, where tanh(0) must come out exactly 0.
    in.push_back (0.0f);
    out.resize (in.size());
    tanhBlock (in.data(), out.data(), (int) in.size());

    double maxError = 0.0;

    for (size_t i = 0; i < in.size(); ++i)
        maxError = std::max (maxError, std::abs ((double) out[i] - std::tanh ((double) in[i])));

    std::printf ("tanhBlock max error over +-12: %.3g\n", maxError);
    EXPECT_LT (maxError, 2e-6);
    EXPECT_EQ (out.back(), 0.0f);

    // Any split of a block gives the same values: whole, one by one, and odd tails.
    for (size_t i = 0; i < in.size(); i += 997)
        EXPECT_EQ (fastTanh (in[i]), out[i]);

    std::vector<float> pieces (in.size());

    // Chunks of 7 leave a shorter final chunk, so the tail handling of tanhBlock must give the
    // same values as the full block.
    for (size_t start = 0; start < in.size(); start += 7)
        tanhBlock (in.data() + start, pieces.data() + start, (int) std::min<size_t> (7, in.size() - start));

    EXPECT_EQ (pieces, out);
}

TEST (StageModelTest, SilenceStaysExactlyZeroInEveryModel)
{
    // S(0) = 0 exactly on the block path: the bias' tanh goes through the same arithmetic as the curve.
    for (auto kind = 0; kind < 3; ++kind)
    {
        for (auto character = 0; character < 3; ++character)
        {
            for (const auto seed : { 1, 7, 32 })
            {
                // Drift 1.0 with three seeds, so even the largest drift must not shift the curve
                // away from zero at zero input.
                auto s = settingsFor (kind, character, 1.0);
                s.seed = seed;
                SaturatorStage stage;
                prepareStage (stage, s, 96000.0);

                std::vector<float> left (64, 0.0f), right (64, 0.0f);
                stage.processBlock (left.data(), right.data(), 64);
                stage.voicingBlock (left.data(), right.data(), 64);

                for (auto i = 0; i < 64; ++i)
                    ASSERT_TRUE (left[(size_t) i] == 0.0f && right[(size_t) i] == 0.0f)
                        << "kind " << kind << " character " << character << " seed " << seed;
            }
        }
    }
}

TEST (StageModelTest, BlockPathDoesNotDependOnTheBlockSplit)
{
    for (auto kind = 0; kind < 3; ++kind)
    {
        // One stage gets 64-sample blocks, the other the same samples one at a time, from
        // identical preparation.
        SaturatorStage whole, single;
        const auto s = settingsFor (kind, 2, 0.3);
        prepareStage (whole, s, 96000.0);
        prepareStage (single, s, 96000.0);

        std::vector<float> a (64), b (64), ra (64), rb (64);

        for (auto block = 0; block < 50; ++block)
        {
            for (auto i = 0; i < 64; ++i)
            {
                // A slow wave of amplitude 3 plus a faster ripple drives the curve far past the
                // calibration level; the right channel gets −0.5 times it so the channels differ.
                const auto x = (float) (3.0 * std::sin (0.003 * (block * 64 + i)) + 0.5 * std::sin (0.2 * i));
                a[(size_t) i] = b[(size_t) i] = x;
                ra[(size_t) i] = rb[(size_t) i] = -0.5f * x;
            }

            whole.processBlock (a.data(), ra.data(), 64);
            whole.voicingBlock (a.data(), ra.data(), 64);

            for (auto i = 0; i < 64; ++i)
            {
                single.processBlock (b.data() + i, rb.data() + i, 1);
                single.voicingBlock (b.data() + i, rb.data() + i, 1);
            }

            ASSERT_EQ (a, b) << "kind " << kind;
            ASSERT_EQ (ra, rb) << "kind " << kind;
        }

        // The running sums must also match exactly, so the statistics cannot depend on the split
        // either.
        EXPECT_EQ (whole.sumYY, single.sumYY);
        EXPECT_EQ (whole.sumXX, single.sumXX);
    }
}

TEST (StageModelTest, TubeSupplySagsOnlyAboveSixDecibelsOverCalibration)
{
    struct Case
    {
        double levelOverRef;
        bool adaa;
        float expectedSag;
    };

    const Case cases[] = {
        { 1.0, true, 1.0f },
        { 1.0, false, 1.0f },
        { 4.0, true, (float) (1.0 / (2.0 * 0.04 + 1.0)) },
        { 4.0, false, (float) (1.0 / (2.0 * 0.04 + 1.0)) },
    };

    for (const auto& c : cases)
    {
        SaturatorStage stage;
        prepareStage (stage, settingsFor (SaturatorStage::tube, 0, 0.0, c.adaa), 48000.0);
        const auto x = (float) (c.levelOverRef * levelRef);
        float minimumSag = 1.0f;

        // 300 blocks of 16 are 4800 samples, 100 ms at 48 kHz, long enough for the sag to settle.
        for (auto block = 0; block < 300; ++block)
        {
            std::vector<float> left (16, x), right (16, -x);

            if (c.adaa)
            {
                // On the per-sample path only channel 0 is fed, and only sag(0) is read.
                for (auto i = 0; i < 16; ++i)
                    left[(size_t) i] = stage.processSample (0, left[(size_t) i]);
            }
            else
            {
                stage.processBlock (left.data(), right.data(), 16);
            }

            minimumSag = std::min (minimumSag, stage.sag (0));
        }

        EXPECT_NEAR (stage.sag (0), c.expectedSag, 1e-5) << c.levelOverRef << " adaa " << c.adaa;

        if (c.levelOverRef <= 1.0)
        {
            // At the calibration level the sag must never dip below 1, not even briefly.
            EXPECT_EQ (minimumSag, 1.0f);
        }
    }
}

TEST (StageModelTest, HotHasASecondCurveOnlyInCharactersTwoAndThree)
{
    for (auto character = 0; character < 3; ++character)
    {
        SaturatorStage stage;
        prepareStage (stage, settingsFor (SaturatorStage::hot, character, 0.3), 96000.0);
        // Character indices 1 and 2, the second and third characters, have a second curve on both
        // channels; index 0 has none.
        EXPECT_EQ (stage.hasSecondCurve (0), character > 0);
        EXPECT_EQ (stage.hasSecondCurve (1), character > 0);
    }
}

TEST (StageModelTest, AntiAliasingAtZeroLatencyFoldsBackLessThanThePlainCurve)
{
    constexpr double rate = 48000.0;
    constexpr int toneBin = 3079; // about 9 kHz, on a bin, with no common factor with the FFT size
    // 3079 × 48000 / 16384 ≈ 9020.5 Hz, so the tone falls exactly on a bin and needs no window.
    const auto frequency = toneBin * rate / 16384.0;

    for (auto kind = 0; kind < 3; ++kind)
    {
        double share[2] {};

        for (const auto adaa : { false, true })
        {
            SaturatorStage stage;
            prepareStage (stage, settingsFor (kind, 2, 0.0, adaa), rate);
            std::vector<float> out (32768);

            for (size_t i = 0; i < out.size(); ++i)
            {
                // Amplitude 30 × levelRef ≈ 3.78, about 29.5 dB over calibration, so the curve is
                // strongly bent.
                const auto x = (float) (30.0 * levelRef * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (double) i / rate));
                out[i] = stage.processSample (0, x);
            }

            share[adaa ? 1 : 0] = aliasedShare (out, toneBin);
        }

        const auto gainDb = 10.0 * std::log10 (share[0] / share[1]);
        std::printf ("kind %d: aliased share plain %.2f dB, anti-aliased %.2f dB\n",
                     kind, 10.0 * std::log10 (share[0]), 10.0 * std::log10 (share[1]));
        // More than 6 dB means the anti-aliased path folds back less than a quarter of the plain
        // path's aliased share.
        EXPECT_GT (gainDb, 6.0) << "kind " << kind;
    }
}

TEST (StageModelTest, DistortionReadOutFollowsTheDrive)
{
    // The statistics of the running model reach the engine's read-out at every oversampling
    // setting: clean when the curve is hardly bent, tens of percent when it is driven hard.
    struct Case
    {
        float driveDb;
        float minimumPercent, maximumPercent;
    };

    // At −40 dB drive the read-out may be at most 1 %; at +30 dB it must reach at least 10 %.
    const Case cases[] = { { -40.0f, 0.05f, 1.0f }, { 30.0f, 10.0f, 100.0f } };

    for (int os = 0; os <= 2; ++os)
    {
        for (const auto& c : cases)
        {
            DspEngine engine;
            engine.prepare (48000.0, 256);
            EngineParams p;
            p.osIndex = os;
            p.voice = SaturatorStage::hot;
            p.character = 2;
            p.driveDb = c.driveDb;
            p.compensationDb = -c.driveDb;

            std::vector<float> left (256), right (256);

            // 100 blocks of 256 samples, about 0.53 s of a 440 Hz tone, before the read-out is
            // taken.
            for (int block = 0; block < 100; ++block)
            {
                for (int i = 0; i < 256; ++i)
                    left[(size_t) i] = right[(size_t) i] = (float) (0.2 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (block * 256 + i) / 48000.0));

                engine.setParams (p);
                engine.process (left.data(), right.data(), 256);
            }

            const auto percent = engine.thdPercent.load();
            EXPECT_GE (percent, c.minimumPercent) << "os " << os << " drive " << c.driveDb;
            EXPECT_LE (percent, c.maximumPercent) << "os " << os << " drive " << c.driveDb;
        }
    }
}

TEST (StageModelTest, ChangingTheCurveAtZeroLatencyDoesNotClick)
{
    // The anti-aliased path averages the curve between the previous input and this one from
    // the curve's antiderivative. When character, drift or level reference give a new curve,
    // the remembered antiderivative must belong to the new curve too; one left from the old
    // curve turns the first sample after the change into a spike. The plain path at the
    // same change shows how far the output may move.
    struct Case
    {
        const char* what;
        int kind;
        SaturatorSettings before, after;
    };

    auto with = [] (int kind, int character, double drift)
    {
        auto s = settingsFor (kind, character, drift, true);
        // A fixed seed, so drift changes the curve the same way for both paths.
        s.seed = 5;
        return s;
    };

    std::vector<Case> cases;

    for (auto kind = 0; kind < 3; ++kind)
    {
        cases.push_back ({ "character I to II", kind, with (kind, 0, 0.3), with (kind, 1, 0.3) });
        cases.push_back ({ "character III to I", kind, with (kind, 2, 0.3), with (kind, 0, 0.3) });
        cases.push_back ({ "drift 0 to 1", kind, with (kind, 1, 0.0), with (kind, 1, 1.0) });
    }

    for (const auto& c : cases)
    {
        float biggestStep[2] {};

        for (const auto adaa : { false, true })
        {
            auto before = c.before;
            auto after = c.after;
            before.adaa = after.adaa = adaa;

            SaturatorStage stage;
            prepareStage (stage, before, 48000.0);
            float previous = 0.0f;

            for (auto i = 0; i < 4800; ++i)
            {
                // The curve changes after 50 ms, with the wave mid-cycle.
                if (i == 2400)
                    stage.configure (after, false);

                // A slow wave 3x over the calibration level: the curve is well bent.
                const auto x = (float) (3.0 * levelRef * std::sin (2.0 * juce::MathConstants<double>::pi * 50.0 * i / 48000.0));
                const auto y = stage.processSample (0, x);

                // Steps are measured from 100 samples before the change, so the wave's own slope
                // sets the reference; at 50 Hz and amplitude about 0.38 that is roughly 0.0025 per
                // sample.
                if (i >= 2300)
                    biggestStep[adaa ? 1 : 0] = std::max (biggestStep[adaa ? 1 : 0], std::abs (y - previous));

                previous = y;
            }
        }

        // The anti-aliased path may step at most 1.5 times the plain path's largest step, plus a
        // small absolute margin.
        EXPECT_LT (biggestStep[1], 1.5f * biggestStep[0] + 1e-3f)
            << c.what << " kind " << c.kind << ": plain " << biggestStep[0] << " anti-aliased " << biggestStep[1];
    }
}
