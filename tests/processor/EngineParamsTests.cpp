/*
 * Tests buildEngineParams, which turns the processor's parameter values into the engine's
 * parameter snapshot. One test checks the defaults. Another checks how gain, trim, pad, the mic
 * inputs and the auto-level mode set drive, compensation and mic voicing. The last checks how
 * choice indices map to frequencies, calibration and other engine values.
 */
#include "ProcessorFixture.h"

namespace
{
using solvane::test::ProcessorFixture;

TEST_F (ProcessorFixture, DefaultsGiveTheNeutralSnapshot)
{
    const auto p = processor->buildEngineParams();

    EXPECT_FLOAT_EQ (p.driveDb, 0.0f);
    EXPECT_FLOAT_EQ (p.compensationDb, 0.0f);
    EXPECT_EQ (p.autoLevel, 1);
    EXPECT_FLOAT_EQ (p.mix, 1.0f);
    EXPECT_EQ (p.osIndex, 1);
    EXPECT_FLOAT_EQ (p.calDbfs, -18.0f);
    EXPECT_FLOAT_EQ (p.drift, 0.3f);
    EXPECT_FLOAT_EQ (p.hpfHz, 0.0f);
    EXPECT_FLOAT_EQ (p.lowFreqHz, 60.0f);
    EXPECT_FLOAT_EQ (p.midFreqHz, 1600.0f);
    EXPECT_FLOAT_EQ (p.highFreqHz, 12000.0f);
    EXPECT_TRUE (p.eqIn);
    EXPECT_TRUE (p.eqPost);
    EXPECT_TRUE (p.clip);
    EXPECT_FALSE (p.micVoicing);
    EXPECT_FALSE (p.bypass);
}

// Each case lists only the settings it changes from the defaults.
TEST_F (ProcessorFixture, DriveAndCompensationFollowTheSettings)
{
    struct Setting { const char* id; float value; };
    const struct Case
    {
        const char* what;
        std::vector<Setting> settings;
        float driveDb;
        float compensationDb;
        // In the table below, the matched and linked cases give compensation of minus drive.
        // Follow at +10 dB gives -7 dB, and auto-level off without link gives none. Only mic with
        // micZ 0 turns on mic voicing, and the extremes reach ±50 dB.
        bool micVoicing;
    } cases[] = {
        { "Off with link, gain 30 dB", { { "autoLevel", 0 }, { "link", 1 }, { "gain", 6 } }, 10.0f, -10.0f, false },
        { "Off without link", { { "autoLevel", 0 }, { "gain", 6 } }, 10.0f, 0.0f, false },
        { "Follow at +10 dB", { { "autoLevel", 2 }, { "gain", 6 } }, 10.0f, -7.0f, false },
        { "Match at +10 dB", { { "gain", 6 } }, 10.0f, -10.0f, false },
        { "Mic, high impedance", { { "micLine", 0 } }, 10.0f, -10.0f, false },
        { "Mic, low impedance", { { "micLine", 0 }, { "micZ", 0 } }, 10.0f, -10.0f, true },
        { "Pad with mic", { { "micLine", 0 }, { "pad", 1 } }, -10.0f, 10.0f, false },
        { "Lowest drive", { { "gain", 0 }, { "trim", -10 }, { "pad", 1 } }, -50.0f, 50.0f, false },
        { "Highest drive", { { "gain", 10 }, { "trim", 10 }, { "micLine", 0 } }, 50.0f, -50.0f, false },
    };

    for (const auto& c : cases)
    {
        // A new processor for each case, so settings from the previous case don't carry over.
        processor = std::make_unique<SolvaneProcessor>();

        for (const auto& s : c.settings)
            setPlain (s.id, s.value);

        const auto p = processor->buildEngineParams();
        EXPECT_FLOAT_EQ (p.driveDb, c.driveDb) << c.what;
        // Compensation is computed from drive, so it is compared within a tolerance instead of
        // exactly.
        EXPECT_NEAR (p.compensationDb, c.compensationDb, 1.0e-5f) << c.what;
        EXPECT_EQ (p.micVoicing, c.micVoicing) << c.what;
    }
}

TEST_F (ProcessorFixture, ChoicesMapToTheEngineTables)
{
    // Traced by the expectations below: hpf 3 gives 160 Hz, lowFreq 3 gives 220 Hz and midFreq 0
    // gives 360 Hz.
    setPlain ("hpf", 3);
    setPlain ("hpfPos", 1);
    setPlain ("lowFreq", 3);
    setPlain ("midFreq", 0);
    setPlain ("highFreq", 2);
    setPlain ("cal", 2);
    setPlain ("eqIn", 0);
    setPlain ("noise", 10);
    // Mix 25 gives 0.25, while noise 10 and drift 10 both give 1.0.
    setPlain ("mix", 25);
    setPlain ("drift", 10);
    setPlain ("driftChan", 32);
    setPlain ("os", 2);
    setPlain ("voice", 2);
    setPlain ("character", 1);

    const auto p = processor->buildEngineParams();
    EXPECT_FLOAT_EQ (p.hpfHz, 160.0f);
    EXPECT_TRUE (p.hpfPost);
    EXPECT_FLOAT_EQ (p.lowFreqHz, 220.0f);
    EXPECT_FLOAT_EQ (p.midFreqHz, 360.0f);
    EXPECT_FLOAT_EQ (p.highFreqHz, 16000.0f);
    EXPECT_FLOAT_EQ (p.calDbfs, -12.0f);
    EXPECT_FALSE (p.eqIn);
    EXPECT_FLOAT_EQ (p.noise, 1.0f);
    EXPECT_FLOAT_EQ (p.mix, 0.25f);
    EXPECT_FLOAT_EQ (p.drift, 1.0f);
    EXPECT_EQ (p.driftChannel, 32);
    EXPECT_EQ (p.osIndex, 2);
    EXPECT_EQ (p.voice, 2);
    EXPECT_EQ (p.character, 1);
}
} // namespace
