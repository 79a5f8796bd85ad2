/*
 * Drives a DspEngine with test signals and checks two results it publishes through atomics. The
 * first is the level meters in levelDb. The second is the learn measurement, which answers
 * learnRequest by setting learnReady, learnedPeakDb and learnedRmsDb after three seconds of
 * processed input. Each test builds its own engine.
 */
#include "EngineSignals.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace enginetest;

namespace
{
// Prepares the engine and applies default parameters with oversampling index 0, whose latency the
// engine tests show to be zero, then returns the same engine.
DspEngine& prepared (DspEngine& engine, double sampleRate, int block)
{
    engine.prepare (sampleRate, block);
    EngineParams p;
    p.osIndex = 0;
    engine.setParams (p);
    return engine;
}
} // namespace

TEST (EngineMeters, SineAtTheCalibrationPeakSettlesTheInMeterAtZeroDb)
{
    struct Case
    {
        float calDbfs;
        float peakDbfs;
        float expectedDb;
    };

    // A sine's peak is read relative to the calibration level: a -18 dBFS peak against a -24 dBFS
    // calibration reads -18 - (-24) = +6 dB.
    for (const auto c : { Case { -18.0f, -18.0f, 0.0f }, Case { -24.0f, -18.0f, 6.0f }, Case { -12.0f, -18.0f, -6.0f } })
    {
        DspEngine engine;
        engine.prepare (48000.0, 480);
        EngineParams p;
        p.calDbfs = c.calDbfs;
        engine.setParams (p);

        // Ten time constants of 0.3 s: the meter has settled to well within 0.01 dB.
        auto s = sine (48000 * 3, 997.0, 48000.0, std::pow (10.0f, c.peakDbfs / 20.0f));
        process (engine, s, 480);
        EXPECT_NEAR (engine.levelDb[DspEngine::meterIn].load(), c.expectedDb, 0.01) << c.calDbfs;
    }
}

TEST (EngineMeters, SilenceReadsTheFloorOfTheLogarithm)
{
    // Before any block the meters show -100 dB; after silence the guard of 1e-9 inside
    // the logarithm sets the floor at -180 dB.
    DspEngine engine;
    prepared (engine, 48000.0, 256);
    processSilence (engine, 256);

    for (auto& level : engine.levelDb)
        EXPECT_FLOAT_EQ (level.load(), -180.0f);
}

TEST (EngineLearn, PublishesAfterExactlyThreeSecondsOfInput)
{
    for (const auto rate : { 44100.0, 48000.0, 22050.5 })
    {
        DspEngine engine;
        prepared (engine, rate, 512);
        // The window is cut to whole samples: at 22050.5 Hz, 3 x 22050.5 = 66151.5 gives 66151.
        const auto window = (int) (3.0 * rate);

        // Input before the request does not count.
        processSilence (engine, 1000);
        engine.learnRequest.exchange (true);
        engine.learnReady.exchange (false);

        auto s = sine (window - 1, 1000.0, rate, 0.125f);
        process (engine, s, 512);
        EXPECT_FALSE (engine.learnReady.load()) << rate;
        // The request flag is consumed once measuring starts, while the result waits one sample
        // short of the window.
        EXPECT_FALSE (engine.learnRequest.load());

        processSilence (engine, 1, 1);
        EXPECT_TRUE (engine.learnReady.load()) << rate;
        EXPECT_NEAR (engine.learnedPeakDb.load(), 20.0f * std::log10 (0.125f), 0.01f);
        // A sine's RMS is its peak over the square root of two, 3.0103 dB below the peak of about
        // -18.06 dB.
        EXPECT_NEAR (engine.learnedRmsDb.load(), 20.0f * std::log10 (0.125f) - 3.0103f, 0.01f);
    }
}

TEST (EngineLearn, SilenceGivesMinus200ForRmsAndPeak)
{
    DspEngine engine;
    prepared (engine, 8000.0, 512);
    engine.learnRequest.exchange (true);
    processSilence (engine, 24000);

    ASSERT_TRUE (engine.learnReady.load());
    EXPECT_FLOAT_EQ (engine.learnedRmsDb.load(), -200.0f);
    EXPECT_FLOAT_EQ (engine.learnedPeakDb.load(), -200.0f);
}

TEST (EngineLearn, BypassedProcessingDoesNotMeasureAndANewRequestRestarts)
{
    DspEngine engine;
    prepared (engine, 1000.0, 500);
    engine.learnRequest.exchange (true);

    auto s = sine (2000, 50.0, 1000.0, 0.5f);
    process (engine, s, 500);
    auto bypassed = sine (5000, 50.0, 1000.0, 0.5f);
    // Bypassed blocks are not counted: 2000 measured plus 5000 bypassed samples would pass the
    // 3000-sample window at 1000 Hz.
    process (engine, bypassed, 500, true);
    EXPECT_FALSE (engine.learnReady.load());

    engine.learnRequest.exchange (true);
    processSilence (engine, 2999, 500);
    EXPECT_FALSE (engine.learnReady.load());
    processSilence (engine, 1, 1);
    EXPECT_TRUE (engine.learnReady.load());
    // A -200 dB peak shows the earlier sine was dropped and counting began again at the second
    // request.
    EXPECT_FLOAT_EQ (engine.learnedPeakDb.load(), -200.0f);
}
