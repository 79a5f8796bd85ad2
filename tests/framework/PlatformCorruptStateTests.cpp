// Every broken or hostile host state: no crash, every parameter finite and in range, a
// refused state changes nothing, and an accepted one saves back stably.
#include "CorruptStates.h"
#include "PlatformFixture.h"

namespace solvane::test
{
namespace
{
// Each parameter's normalised value and its value in the store finite and in range.
testing::AssertionResult everyParameterSane (SolvaneProcessor& processor)
{
    // Returns at the first parameter that breaks a rule, so the message names only that one;
    // success needs every parameter to pass both checks.
    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        const auto id = ranged->getParameterID();
        const auto normalised = ranged->getValue();
        // The store holds plain units, so this value is checked against the range's start and end
        // rather than 0 to 1: a stored 30 fails where the range ends at 10.
        const auto raw = processor.parameters.getRawParameterValue (id)->load();
        const auto& range = ranged->getNormalisableRange();

        // NaN fails std::isfinite, which has to come first because every comparison with NaN is
        // false and the bounds tests alone would let it through.
        if (! std::isfinite (normalised) || normalised < 0.0f || normalised > 1.0f)
            return testing::AssertionFailure() << id << " normalised " << normalised;

        if (! std::isfinite (raw) || raw < range.start || raw > range.end)
            return testing::AssertionFailure() << id << " stored " << raw;
    }

    return testing::AssertionSuccess();
}
} // namespace

TEST_F (PlatformFixture, CorruptStatesNeverCrashAndLeaveEveryParameterSane)
{
    // Moves three parameters and the identity off their defaults, so a refused state that reset
    // any of them would show up as a difference from valid.
    setPlain ("gain", 7.0f);
    setPlain ("trim", -2.5f);
    setPlain ("voice", 2.0f);
    platform().setIdentity ({ "Before", 1, 0 }, false);

    // Each refused case must leave the saved state byte for byte equal to this blob, and after
    // each taken case this blob is restored.
    const auto valid = state();
    int accepted = 0, failingCases = 0;

    // Each case carries a name, the bytes to hand over and an expected outcome; outcomes other
    // than refused and accepted get only the sanity check and, if taken, the round trip.
    for (const auto& c : corruptStateCases (valid))
    {
        // Counts gtest's recorded results before the case, so growth afterwards marks this case as
        // failing.
        const auto partsBefore = testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        const auto taken = platform().setState (c.data.getData(), (int) c.data.getSize());
        const auto sane = everyParameterSane (*processor);

        if (! sane)
            ADD_FAILURE() << c.name << ": " << sane.message();

        if (c.outcome == StateCase::refused)
        {
            EXPECT_FALSE (taken) << c.name;
            // Comparing whole saved blobs catches any change, whether to parameters, the identity
            // or anything else the state carries.
            EXPECT_TRUE (state() == valid) << c.name << " must change nothing";
        }
        else if (c.outcome == StateCase::accepted)
        {
            EXPECT_TRUE (taken) << c.name;
        }

        // Chosen by what setState returned, not by the expected outcome, so cases with no fixed
        // expectation are round-tripped too.
        if (taken)
        {
            ++accepted;

            // The first save normalises; from then on the state is stable.
            const auto first = state();
            // The first save must restore, and saving again must give the same bytes: one
            // normalising pass, then a fixed point.
            EXPECT_TRUE (restore (first)) << c.name;
            EXPECT_TRUE (state() == first) << c.name;
            // Each case then starts from the same state.
            restore (valid);
        }

        const auto partsAfter = testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();

        // The counter grows only for cases that added results; past 20 such cases FAIL ends the
        // test instead of flooding the log.
        if (partsAfter > partsBefore && ++failingCases > 20)
            FAIL() << "stopping after 20 failing cases";
    }

    // Without this, a Platform that refused nearly everything would pass the loop without ever
    // testing the accepting path.
    EXPECT_GT (accepted, 100);
}

TEST_F (PlatformFixture, ValuesOfEveryKindFromBrokenTextsRestoreAsTheProductReadsThem)
{
    // Each case edits one parameter's value in this text and wraps it back as binary XML before
    // restoring it.
    const auto valid = state();
    const auto text = textOfState (valid);

    // Each row is a parameter, the raw attribute text placed in the state and the plain value
    // expected after restore: trim reads non-finite, overflowing, empty or unparsable text as 0,
    // keeps a leading number ("7abc" gives 7) and clamps ("30" gives 10); voice snaps "1.6" to 2,
    // pad snaps "0.5" to 1, driftChan clamps "-5" to 1.
    const struct
    {
        const char* id;
        const char* value;
        float expected;
    } cases[] = {
        { "trim", "nan", 0.0f },           { "trim", "inf", 0.0f },     { "trim", "1e39", 0.0f },
        { "trim", "abc", 0.0f },           { "trim", "", 0.0f },        { "trim", "1e9999999999", 0.0f },
        { "trim", "-1e-9999999999", 0.0f }, { "trim", "7abc", 7.0f },   { "trim", "30", 10.0f },
        { "voice", "nan", 0.0f },          { "voice", "7", 2.0f },      { "voice", "1.6", 2.0f },
        { "driftChan", "inf", 1.0f },      { "driftChan", "-5", 1.0f }, { "driftChan", "31.4", 31.0f },
        { "pad", "nan", 0.0f },            { "pad", "0.5", 1.0f },      { "pad", "1e9999999999", 0.0f },
    };

    for (const auto& c : cases)
    {
        // Sets a value before each restore, 9 for driftChan and 1 otherwise, so rows expecting a
        // different value fail if the restore leaves the parameter alone.
        setPlain (c.id, juce::String (c.id) == "driftChan" ? 9.0f : 1.0f);
        // ASSERT ends the loop: each broken text is expected to be taken as a whole state, with
        // only the bad value repaired.
        ASSERT_TRUE (restore (binaryXmlBytes (withValue (text, c.id, c.value)))) << c.id << " " << c.value;
        EXPECT_EQ (plain (c.id), c.expected) << c.id << " \"" << c.value << "\"";
    }
}
} // namespace solvane::test
