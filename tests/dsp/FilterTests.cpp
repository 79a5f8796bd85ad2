/*
 * Checks the filter designers by evaluating each biquad's frequency response on the unit circle.
 * It checks the gains at DC, the pivot, the centre and Nyquist, and the slope of the combined
 * high-pass. It also checks that zero gain gives identity sections and that frequencies are
 * limited below Nyquist. In the engine, it checks that a flat user EQ leaves samples bit-exact and
 * that a band gliding to 0 dB moves the output no more than a glide that stays active.
 */
#include "EngineSignals.h"
#include "EngineTestAccess.h"
#include "dsp/FilterDesigners.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{

// Evaluates the section with z^-1 = e^(-j 2 pi f / fs) and a0 taken as 1; f = 0 gives z1 = 1 and f
// = fs / 2 gives z1 = -1.
std::complex<double> response (const BiquadCoeffs& c, double frequency, double sampleRate)
{
    const auto z1 = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * frequency / sampleRate);
    const auto z2 = z1 * z1;
    return ((double) c.b0 + (double) c.b1 * z1 + (double) c.b2 * z2) / (1.0 + (double) c.a1 * z1 + (double) c.a2 * z2);
}

// A zero magnitude would give minus infinity.
double gainDb (const BiquadCoeffs& c, double frequency, double sampleRate)
{
    return 20.0 * std::log10 (std::abs (response (c, frequency, sampleRate)));
}

bool sameCoeffs (const BiquadCoeffs& a, const BiquadCoeffs& b)
{
    // Exact float equality with no tolerance, so only identical designs match.
    return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2;
}
} // namespace

TEST (Filters, TiltPivotsAt700HzAndThePairIsUnity)
{
    const auto fs = 96000.0;

    for (const auto tilt : { 6.0, -4.5 })
    {
        const auto pre = filters::tilt1Coeffs (fs, 700.0, tilt);
        const auto post = filters::tilt1Coeffs (fs, 700.0, -tilt);

        // The tilt cuts DC by the tilt amount, is flat at the 700 Hz pivot and lifts Nyquist by
        // the same amount.
        EXPECT_NEAR (gainDb (pre, 0.0, fs), -tilt, 1e-3);
        EXPECT_NEAR (gainDb (pre, 700.0, fs), 0.0, 1e-3);
        EXPECT_NEAR (gainDb (pre, fs / 2.0, fs), tilt, 1e-3);

        for (const auto f : { 0.0, 50.0, 700.0, 5000.0, 40000.0 })
            EXPECT_NEAR (std::abs (response (pre, f, fs) * response (post, f, fs)), 1.0, 1e-4) << f;
    }

    // A 6 dB tilt gives 10^(-6/20) = 0.5012 at DC.
    EXPECT_NEAR (std::abs (response (filters::tilt1Coeffs (fs, 700.0, 6.0), 0.0, fs)), 0.5012, 1e-3);
}

TEST (Filters, ShelvesAndBellReachTheirGains)
{
    const auto fs = 48000.0;

    struct Case
    {
        BiquadCoeffs coeffs;
        double frequency;
        double expectedDb;
    };

    // Shelf gains are read at DC or Nyquist and bell gains at the centre, with a far frequency
    // expected at 0 dB.
    const Case cases[] = {
        { filters::lowShelfCoeffs (fs, 110.0, 9.0), 0.0, 9.0 },
        { filters::lowShelfCoeffs (fs, 110.0, -15.0), 0.0, -15.0 },
        { filters::lowShelfCoeffs (fs, 110.0, 9.0), 8000.0, 0.0 },
        { filters::highShelfCoeffs (fs, 8000.0, 6.0, 0.7071), fs / 2.0, 6.0 },
        { filters::highShelfCoeffs (fs, 8000.0, 6.0, 0.7071), 20.0, 0.0 },
        { filters::peakCoeffs (fs, 1600.0, 12.0, 1.0), 1600.0, 12.0 },
        { filters::peakCoeffs (fs, 1600.0, -7.0, 1.0), 1600.0, -7.0 },
        { filters::peakCoeffs (fs, 1600.0, 12.0, 1.0), 20.0, 0.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (gainDb (c.coeffs, c.frequency, fs), c.expectedDb, 0.02) << c.frequency;
}

TEST (Filters, HighPassIsThreeDbDownAtItsCornerAndFalls18DbPerOctave)
{
    const auto fs = 48000.0;

    for (const auto corner : { 50.0, 80.0, 160.0, 300.0 })
    {
        const auto first = filters::highPass1Coeffs (fs, corner);
        // With Q = 1 the second-order section has unity magnitude at its corner, so the -3.01 dB
        // comes from the first-order section alone.
        const auto second = filters::highPassCoeffs (fs, corner, 1.0);
        auto total = [&] (double f) { return gainDb (first, f, fs) + gainDb (second, f, fs); };

        EXPECT_NEAR (total (corner), -3.01, 0.05) << corner;
        EXPECT_NEAR (gainDb (second, corner, fs), 0.0, 0.01);
        // Far below the corner the slopes add, 6 + 12 = 18 dB per octave, measured between
        // corner/16 and corner/32.
        EXPECT_NEAR (total (corner / 16.0) - total (corner / 32.0), 18.0, 0.1) << corner;
    }
}

TEST (Filters, ZeroGainIsIdentityAndFlatEqLeavesTheSignalBitExact)
{
    EXPECT_TRUE (filters::peakCoeffs (48000.0, 1000.0, 0.0, 1.0).isIdentity());
    EXPECT_TRUE (filters::highShelfCoeffs (48000.0, 1000.0, 0.0, 0.7).isIdentity());
    EXPECT_TRUE (filters::lowShelfCoeffs (48000.0, 1000.0, 0.0).isIdentity());
    EXPECT_TRUE (filters::tilt1Coeffs (48000.0, 700.0, 0.0).isIdentity());

    DspEngine engine;
    engine.prepare (48000.0, 64);
    // Default parameters leave every band flat, so applyUserEq must return each 0.9-amplitude
    // sample unchanged.
    engine.setParams (EngineParams {});
    const auto input = enginetest::noise (500, 5, 0.9f);

    for (size_t i = 0; i < input.left.size(); ++i)
    {
        auto l = input.left[i];
        auto r = input.right[i];
        DspEngineTestAccess::applyUserEq (engine, l, r);
        ASSERT_EQ (l, input.left[i]);
        ASSERT_EQ (r, input.right[i]);
    }
}

TEST (Filters, FrequenciesAreLimitedBelowNyquist)
{
    // A 16 kHz shelf at a host rate of 32 kHz is designed at 0.49 x 32000 = 15680 Hz.
    const auto limited = filters::highShelfCoeffs (32000.0, 15680.0, 4.0, 0.7071);
    EXPECT_TRUE (sameCoeffs (filters::highShelfCoeffs (32000.0, 16000.0, 4.0, 0.7071), limited));
    // 90000 Hz is limited to the same 15680 Hz.
    EXPECT_TRUE (sameCoeffs (filters::peakCoeffs (32000.0, 90000.0, 4.0, 1.0), filters::peakCoeffs (32000.0, 15680.0, 4.0, 1.0)));
    // A 1 Hz first-order high-pass is designed the same as one at 5 Hz.
    EXPECT_TRUE (sameCoeffs (filters::highPass1Coeffs (32000.0, 1.0), filters::highPass1Coeffs (32000.0, 5.0)));

    DspEngine engine;
    engine.prepare (32000.0, 64);
    EngineParams p;
    p.highFreqHz = 16000.0f;
    p.highGainDb = 4.0f;
    engine.setParams (p);
    EXPECT_TRUE (sameCoeffs (DspEngineTestAccess::eqHigh (engine), limited));
    // The limited shelf still reaches about 4 dB at 16 kHz, within 0.5 dB.
    EXPECT_NEAR (gainDb (limited, 16000.0, 32000.0), 4.0, 0.5);
}

TEST (Filters, AnEqBandGlidingToZeroDbDoesNotClick)
{
    // A band's memory at its last gain step still holds a large part of the signal; dropping
    // it when the band turns flat (gain knob back to 0 dB, EQ switched out) is a click. The
    // same glide to 0.5 dB, where the band never turns flat, shows how far the output may
    // move per sample. Once the memory has rung out the flat band is skipped bit-exact.
    struct Case
    {
        const char* band;
        // Points to the band's gain field, so one loop glides each band in turn.
        float EngineParams::*gain;
        double toneHz;
    };

    const Case cases[] = {
        { "low", &EngineParams::lowGainDb, 100.0 },
        { "mid", &EngineParams::midGainDb, 1600.0 },
        { "high", &EngineParams::highGainDb, 9000.0 },
    };

    for (const auto& c : cases)
    {
        // Index 0 holds the glide to 0.5 dB and index 1 the glide to 0 dB.
        float biggestStep[2] {};

        for (const auto flat : { false, true })
        {
            DspEngine engine;
            engine.prepare (48000.0, 32);
            EngineParams p;
            p.osIndex = 0;
            p.autoLevel = 0;
            p.clip = false;
            p.*c.gain = 12.0f;

            juce::ScopedNoDenormals noDenormals;
            auto s = enginetest::sine (24000, c.toneHz, 48000.0, 0.1f);
            // The change comes at block 150, sample 4800, 0.1 s into the half-second render.
            const auto changeAt = 150;

            for (int block = 0; block * 32 < 24000; ++block)
            {
                if (block == changeAt)
                    p.*c.gain = flat ? 0.0f : 0.5f;

                engine.setParams (p);
                engine.process (s.left.data() + block * 32, s.right.data() + block * 32, 32);
            }

            auto& step = biggestStep[flat ? 1 : 0];

            // The largest change between neighbouring left samples from the change on.
            for (int i = changeAt * 32; i < 24000; ++i)
                step = std::max (step, std::abs (s.left[(size_t) i] - s.left[(size_t) i - 1]));

            if (flat)
            {
                // After the 24000-sample render the band's memory has rung out, so the flat band
                // must be skipped bit-exact.
                const auto input = enginetest::noise (100, 5, 0.9f);

                for (size_t i = 0; i < input.left.size(); ++i)
                {
                    auto l = input.left[i];
                    auto r = input.right[i];
                    DspEngineTestAccess::applyUserEq (engine, l, r);
                    ASSERT_EQ (l, input.left[i]) << c.band;
                    ASSERT_EQ (r, input.right[i]) << c.band;
                }
            }
        }

        // The glide to 0 dB may step at most 1.5 times as far as the glide to 0.5 dB.
        EXPECT_LT (biggestStep[1], 1.5f * biggestStep[0])
            << c.band << ": to 0.5 dB " << biggestStep[0] << ", to 0 dB " << biggestStep[1];
    }
}
