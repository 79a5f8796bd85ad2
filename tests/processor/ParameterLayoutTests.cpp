/*
 * Checks the parameter list the processor presents to a host: the order, IDs, names, step counts,
 * ranges and default texts in the rows table. It then checks how values are formatted as text and
 * how typed text is read back, both through JUCE's getValueForText and solvane::valueForText,
 * which must agree. Non-finite text and host values are pushed at the parameters, and everything
 * stored and handed to the engine must stay finite. A sweep across each stepped parameter's step
 * boundaries checks that the displayed text, the store's raw value and the engine's reading all
 * name the same step.
 */
#include "ProcessorFixture.h"

#include "processor/ParameterIds.h"
#include "processor/ParameterText.h"

#include <cmath>
#include <limits>

namespace
{
using solvane::test::ProcessorFixture;

// One expected parameter, in the form the host reads it; a null defaultText skips the default-text
// check in the layout test.
struct ParameterRow
{
    const char* id;
    const char* name;
    int steps;              // JUCE's step count; continuous floats report 0x7fffffff
    float minimum;
    float maximum;
    const char* defaultText;
};

// Step count expected for continuous float parameters, so the table can mark them by name rather
// than by the raw number.
constexpr int continuous = 0x7fffffff;

// Host order, names, ranges and the default value as the host shows it.
const ParameterRow rows[] = {
    { "voice", "Stage", 3, 0, 2, "Tube" },
    { "character", "Character", 3, 0, 2, "I" },
    { "gain", "Gain", 11, 0, 10, "20 dB" },
    { "trim", "Trim", continuous, -10, 10, "0.0 dB" },
    { "tilt", "Drive Tilt", continuous, -6, 6, "0.0 dB" },
    { "hpf", "HPF", 5, 0, 4, "Off" },
    { "hpfPos", "HPF Position", 2, 0, 1, "Pre" },
    { "micLine", "Input", 2, 0, 1, "Line" },
    { "micZ", "Mic Impedance", 2, 0, 1, "Hi" },
    { "pad", "Pad", 2, 0, 1, "Off" },
    { "phase", "Phase", 2, 0, 1, "Off" },
    { "link", "Drive Link", 2, 0, 1, "Off" },
    { "group", "Link Group", 5, 0, 4, "Off" },
    { "meter", "Meter", 3, 0, 2, "Drive" },
    { "cal", "Calibration", 3, 0, 2, "-18 dBFS" },
    { "learnSrc", "Learn Source", 4, 0, 3, "Vox" },
    { "eqIn", "EQ In", 2, 0, 1, "On" },
    { "eqPos", "EQ Position", 2, 0, 1, "Post" },
    { "lowGain", "Low Gain", continuous, -15, 15, "0.0 dB" },
    { "lowFreq", "Low Freq", 4, 0, 3, "60 Hz" },
    { "midGain", "Mid Gain", continuous, -15, 15, "0.0 dB" },
    { "midFreq", "Mid Freq", 6, 0, 5, "1.6 kHz" },
    { "highGain", "High Gain", continuous, -15, 15, "0.0 dB" },
    { "highFreq", "High Freq", 3, 0, 2, "12 kHz" },
    { "autoLevel", "Auto Level", 3, 0, 2, "Match" },
    { "stereoMode", "Stereo Mode", 3, 0, 2, "Stereo" },
    { "delta", "Delta", 2, 0, 1, "Off" },
    { "clip", "Clip", 2, 0, 1, "On" },
    { "output", "Output", continuous, -20, 20, "0.0 dB" },
    { "mix", "Mix", continuous, 0, 100, "100 %" },
    { "drift", "Drift", continuous, 0, 10, "3.0" },
    { "driftChan", "Drift Channel", 32, 1, 32, nullptr },  // numbered per instance
    { "driftAuto", "Drift Auto Channel", 2, 0, 1, "On" },
    { "noise", "Noise", continuous, 0, 10, "0.0" },
    { "os", "Oversampling", 3, 0, 2, "2x" },
    { "bypass", "Bypass", 2, 0, 1, "Off" },
};

TEST_F (ProcessorFixture, HostSeesTheThirtySixParametersInOrder)
{
    const auto& all = processor->getParameters();
    // Both the processor and the table must hold 36 entries before indexing; ASSERT stops the
    // test, so rows[i] is never read past its end.
    ASSERT_EQ (all.size(), 36);
    ASSERT_EQ (std::size (rows), 36u);

    for (int i = 0; i < all.size(); ++i)
    {
        const auto& row = rows[i];
        // Every host parameter must be a RangedAudioParameter; the cast gives access to ID, range
        // and text, and a failed cast ends the test.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (all[i]);
        ASSERT_NE (p, nullptr);
        SCOPED_TRACE (row.id);

        EXPECT_EQ (p->getParameterID(), row.id);
        // The shared hostOrder table must list IDs in the same order the processor registers them,
        // which the later sweeps rely on when they walk by index.
        EXPECT_STREQ (solvane::ids::hostOrder[(size_t) i], row.id);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_EQ (p->getName (100), row.name);
        // In every stepped row the count is the range span plus one: gain 0..10 gives 11, and
        // driftChan 1..32 gives 32.
        EXPECT_EQ (p->getNumSteps(), row.steps);
        EXPECT_FLOAT_EQ (p->getNormalisableRange().start, row.minimum);
        EXPECT_FLOAT_EQ (p->getNormalisableRange().end, row.maximum);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());

        if (row.defaultText != nullptr)
        {
            // The text is formatted from the normalised default, so this checks the default, the
            // range and the formatting together.
            EXPECT_EQ (p->getText (p->getDefaultValue(), 64), row.defaultText);
        }
    }

    // The bypass parameter in the list must be the very object the processor hands the host as its
    // bypass control.
    EXPECT_EQ (processor->getBypassParameter(), processor->parameters.getParameter ("bypass"));
}

TEST_F (ProcessorFixture, ValuesReadAsTheProductWritesThem)
{
    // Each case converts a plain value to normalised and formats it; mix 50.5 reads 50 % and 99.5
    // reads 100 %, the even neighbour both times, like the trim halves.
    const struct { const char* id; float value; const char* text; } cases[] = {
        { "trim", 2.25f, "+2.2 dB" },     // halves round to even
        { "trim", 2.75f, "+2.8 dB" },
        { "trim", -2.4f, "-2.4 dB" },
        { "trim", 0.0f, "0.0 dB" },
        { "trim", -0.04f, "0.0 dB" },     // rounds to zero: no sign
        { "output", 20.0f, "+20.0 dB" },
        { "mix", 99.5f, "100 %" },
        { "mix", 50.5f, "50 %" },
        { "mix", 0.0f, "0 %" },
        { "drift", 3.0f, "3.0" },
        { "noise", 10.0f, "10.0" },
        { "gain", 4.0f, "20 dB" },
        { "gain", 10.0f, "50 dB" },
        { "hpf", 4.0f, "300 Hz" },
        { "lowFreq", 0.0f, "35 Hz" },
        { "midFreq", 2.0f, "1.6 kHz" },
        { "midFreq", 5.0f, "7.2 kHz" },
        { "highFreq", 0.0f, "8 kHz" },
        { "highFreq", 2.0f, "16 kHz" },
        { "driftChan", 17.0f, "17" },
        { "pad", 1.0f, "On" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textOf (c.id, c.value), c.text) << c.id << " at " << c.value;
}

// What a VST3 host's text-to-value gets (the parameter's own `getValueForText`); the value
// box and the CLAP read text through the same function. Each parameter first sits away
// from its default, so "left as it is" cannot pass as the first choice, zero or the default.
TEST_F (ProcessorFixture, TypedTextNamesAValueOrLeavesTheParameterAsItIs)
{
    const struct { const char* id; float now; } settings[] = {
        { "gain", 6.0f },   { "hpf", 3.0f },     { "midFreq", 4.0f }, { "highFreq", 0.0f }, { "cal", 0.0f },
        { "voice", 1.0f },  { "character", 2.0f }, { "os", 0.0f },    { "group", 3.0f },    { "trim", 2.5f },
        { "mix", 50.0f },   { "output", -3.0f }, { "lowGain", 1.0f }, { "driftChan", 7.0f }, { "pad", 1.0f },
    };

    for (const auto& s : settings)
        setPlain (s.id, s.now);

    // A null expected text marks cases where neither reader may name a value.
    constexpr const char* unchanged = nullptr;

    // Nearest-number examples: gain choices step by 5 dB, so 42 lands on 40 and 43.5 on 45, while
    // 99 and -5 clamp to the 50 dB and 0 dB ends; midFreq "5k" is 5000 Hz, nearest the 4.8 kHz
    // choice.
    const struct { const char* id; const char* typed; const char* reads; } cases[] = {
        // A choice's own text, in any letter case, with or without the blank before the unit.
        { "gain", "35 dB", "35 dB" },       { "gain", "30dB", "30 dB" },           { "gain", "20 db", "20 dB" },
        { "gain", " 45 DB ", "45 dB" },     { "hpf", "80hz", "80 Hz" },            { "hpf", "off", "Off" },
        { "midFreq", "1.6 khz", "1.6 kHz" }, { "midFreq", "7.2 kHz", "7.2 kHz" },  { "cal", "-18dbfs", "-18 dBFS" },
        { "voice", "hot", "Hot" },          { "voice", "TUBE", "Tube" },           { "character", "ii", "II" },
        { "os", "zero latency", "Zero Latency" }, { "os", "4X", "4x" },            { "group", "OFF", "Off" },
        // A number picks the choice whose number is nearest; "k" counts thousands.
        { "gain", "40", "40 dB" },          { "gain", "42", "40 dB" },             { "gain", "43.5", "45 dB" },
        { "gain", "99 dB", "50 dB" },       { "gain", "-5", "0 dB" },              { "hpf", "80", "80 Hz" },
        { "hpf", "300 Hz", "300 Hz" },      { "midFreq", "1.6k", "1.6 kHz" },      { "midFreq", "1600", "1.6 kHz" },
        { "midFreq", "5k", "4.8 kHz" },     { "midFreq", "3.2 K", "3.2 kHz" },     { "highFreq", "16000", "16 kHz" },
        { "cal", "-12", "-12 dBFS" },       { "os", "8x", "4x" },                  { "group", "2", "2" },
        // No number and no choice's text: nothing is named, nothing changes.
        { "gain", "abc", unchanged },       { "gain", "", unchanged },             { "gain", "dB", unchanged },
        { "hpf", "none", unchanged },       { "midFreq", "k", unchanged },         { "voice", "Tub", unchanged },
        { "voice", "2", unchanged },        { "character", "IIII", unchanged },    { "os", "inf", unchanged },
        // Continuous and integer parameters read the leading number, limited to their range.
        { "output", "-7", "-7.0 dB" },      { "output", "25", "+20.0 dB" },        { "lowGain", "12 dB", "+12.0 dB" },
        { "trim", "+3.5 dB", "+3.5 dB" },   { "trim", "3.5dB", "+3.5 dB" },        { "mix", "1e1", "10 %" },
        { "mix", "1e300", "100 %" },        { "driftChan", "12", "12" },           { "trim", "loud", unchanged },
        { "mix", "abc", unchanged },        { "mix", "  ", unchanged },            { "mix", "nan", unchanged },
        { "driftChan", "channel", unchanged },
        // A switch reads JUCE's words and numbers, nothing else.
        { "pad", "off", "Off" },            { "pad", "Yes", "On" },                { "pad", "0", "Off" },
        { "pad", "maybe", unchanged },
    };

    for (const auto& c : cases)
    {
        auto& p = parameter (c.id);
        // Two readers: the parameter's own virtual, as a host calls it, and the free function,
        // which returns no value when nothing is named.
        const auto read = p.getValueForText (c.typed);
        const auto named = solvane::valueForText (p, c.typed);
        SCOPED_TRACE (juce::String (c.id) + " <- \"" + c.typed + "\"");

        if (c.reads == unchanged)
        {
            EXPECT_FALSE (named.has_value());
            // With nothing named, the parameter's reader returns its current normalised value, so
            // typing nonsense leaves the setting where it was.
            EXPECT_EQ (read, p.getValue());
            continue;
        }

        ASSERT_TRUE (named.has_value());
        // When a value is named, both readers must give the identical normalised float, and its
        // text must be the canonical form, e.g. "30dB" reading "30 dB".
        EXPECT_EQ (*named, read);
        EXPECT_EQ (p.getText (read, 64), juce::String (c.reads));
    }
}

TEST_F (ProcessorFixture, EveryTextAParameterShowsReadsBackToItsOwnValue)
{
    for (const auto* id : solvane::ids::hostOrder)
    {
        auto& p = parameter (id);
        const auto steps = p.getNumSteps();
        // Stepped parameters with fewer than 100 steps visit every step: a switch reports 2, so it
        // visits 0 and 1, and driftChan visits all 32. Continuous ones are sampled at 41 evenly
        // spaced normalised points, i/40.
        const auto count = steps > 1 && steps < 100 ? steps : 41;

        for (int i = 0; i < count; ++i)
        {
            // Snapping in plain units before converting back makes this a value the parameter can
            // hold, so the text shown belongs to a legal value.
            const auto value = p.convertTo0to1 (p.getNormalisableRange().snapToLegalValue (
                p.convertFrom0to1 ((float) i / (float) (count - 1))));
            const auto shown = p.getText (value, 64);
            const auto named = solvane::valueForText (p, shown);

            ASSERT_TRUE (named.has_value()) << id << " \"" << shown << "\"";
            // Texts are compared rather than values, since a continuous value and the one read
            // from its rounded text can differ while showing the same text.
            EXPECT_EQ (p.getText (*named, 64), shown) << id;
        }
    }
}

TEST_F (ProcessorFixture, NonFiniteInputNeverReachesAParameter)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    // "1e999" overflows a float, so overflow is tried alongside the spelled-out non-finite words.
    for (const auto* typed : { "nan", "inf", "-inf", "NaN dB", "1e999" })
        for (const auto* id : { "trim", "mix", "drift", "output" })
        {
            auto& p = parameter (id);
            const auto normalised = p.getValueForText (typed);
            EXPECT_TRUE (std::isfinite (normalised)) << id << " <- " << typed;
            EXPECT_TRUE (std::isfinite (p.convertFrom0to1 (normalised))) << id << " <- " << typed;
        }

    // A host handing a non-finite normalised value, straight into the parameter as
    // JUCE's VST3 client does: the stored value and the store's raw value stay finite.
    for (const auto* id : solvane::ids::hostOrder)
        for (const auto bad : { nan, inf, -inf })
        {
            auto& p = parameter (id);
            juce::AudioProcessorParameter& asHostSees = p;
            asHostSees.setValue (bad);
            // setValue alone does not notify listeners, so the message is sent by hand, as the
            // VST3 client does, and the store's listener also receives the bad value.
            asHostSees.sendValueChangedMessageToListeners (bad);

            EXPECT_TRUE (std::isfinite (asHostSees.getValue())) << id;
            EXPECT_TRUE (std::isfinite (processor->parameters.getRawParameterValue (id)->load())) << id;
        }

    // After every parameter has been given NaN and both infinities, the engine parameters built
    // from the store must still be finite; driveDb and mix are the two checked.
    const auto params = processor->buildEngineParams();
    EXPECT_TRUE (std::isfinite (params.driveDb));
    EXPECT_TRUE (std::isfinite (params.mix));
}

TEST (ParameterText, FormatFixedIsExact)
{
    // n counts units of the last decimal place: 15 with one decimal is 1.5, -1205 is -120.5, and 5
    // with two decimals is 0.05. The plus flag signs 15 but leaves 0 as plain 0.0.
    const struct { long long n; int decimals; bool plus; const char* text; } cases[] = {
        { 15, 1, true, "+1.5" },  { -3, 1, true, "-0.3" },  { 0, 1, true, "0.0" },
        { 100, 0, false, "100" }, { 5, 2, false, "0.05" }, { -1205, 1, false, "-120.5" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (solvane::formatFixed (c.n, c.decimals, c.plus), c.text);
}
} // namespace

TEST_F (ProcessorFixture, ANonFiniteHostValueIsPutBackWithoutNotifying)
{
    // Hosts set values on the audio thread, where notifying listeners takes their locks;
    // setting a value never notifies, so putting a bad one back must not either.
    struct Counter : juce::AudioProcessorParameter::Listener
    {
        int calls = 0;
        void parameterValueChanged (int, float) override { ++calls; }
        void parameterGestureChanged (int, bool) override {}
    };

    // Switch parameters only: a NaN from the host must land exactly on the default, e.g. eqIn's
    // On, while the counting listener sees no call.
    for (const auto* id : { "pad", "eqIn", "bypass" })
    {
        auto& p = parameter (id);
        juce::AudioProcessorParameter& asHostSees = p;
        Counter counter;
        p.addListener (&counter);
        asHostSees.setValue (std::numeric_limits<float>::quiet_NaN());
        p.removeListener (&counter);

        EXPECT_EQ (counter.calls, 0) << id;
        EXPECT_EQ (asHostSees.getValue(), asHostSees.getDefaultValue()) << id;
    }
}

namespace
{
// True for the three JUCE parameter types whose values move in whole steps; anything else, here
// the continuous floats, counts as continuous.
bool isStepped (const juce::RangedAudioParameter& parameter)
{
    return dynamic_cast<const juce::AudioParameterChoice*> (&parameter) != nullptr
        || dynamic_cast<const juce::AudioParameterInt*> (&parameter) != nullptr
        || dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr;
}

// Host values worth trying: the ends, the middle, and for a stepped parameter each step
// boundary and the floats on either side of it.
std::vector<float> hostValuesFor (const juce::RangedAudioParameter& parameter)
{
    std::vector<float> values { 0.0f, 0.5f, 1.0f };

    if (! isStepped (parameter))
        return values;

    const auto& range = parameter.getNormalisableRange();
    // One step per unit of plain range is assumed, as every stepped row in the table has: a 0..2
    // choice gives 2, boundaries 0.25 and 0.75, and nine values in all.
    const auto steps = (int) std::lround (range.end - range.start);

    for (int k = 0; k < steps; ++k)
    {
        // A boundary sits halfway between the normalised positions of adjacent steps, where
        // rounding flips; its float neighbours test each side of the flip. For a switch it is 0.5,
        // which repeats the middle value.
        const auto boundary = ((float) k + 0.5f) / (float) steps;
        values.insert (values.end(), { std::nextafter (boundary, 0.0f), boundary, std::nextafter (boundary, 1.0f) });
    }

    return values;
}
} // namespace

TEST_F (ProcessorFixture, TextStoredValueAndEngineAgreeAtEveryHostValue)
{
    // Reads the store the way the engine does, by host-order index, which is why the loop walks
    // indices rather than IDs.
    const RawParameterValues engineView (processor->parameters);

    for (int index = 0; index < solvane::ids::count; ++index)
    {
        const auto id = solvane::ids::hostOrder[(size_t) index];
        auto& p = parameter (id);

        for (const auto hostValue : hostValuesFor (p))
        {
            // Set through the host path, so the parameter, the store and its listeners all hold
            // the value before the readings are compared.
            p.setValueNotifyingHost (hostValue);

            const auto shown = p.getText (p.getValue(), 64);
            const auto stored = processor->parameters.getRawParameterValue (id)->load();
            // The stored plain value, formatted back, must show the same text as the parameter, so
            // no view rounds a boundary value to a different step.
            EXPECT_EQ (p.getText (p.convertTo0to1 (stored), 64), shown) << id << " at " << hostValue;

            if (! isStepped (p))
                continue;

            // What the engine reads: a choice index, or on above one half.
            const auto heard = dynamic_cast<juce::AudioParameterBool*> (&p) != nullptr
                                 ? (engineView.on (index) ? 1.0f : 0.0f)
                                 : (float) engineView.choice (index);
            // The engine's reading, converted back to normalised, must format to the same text;
            // for a switch this holds even at exactly 0.5.
            EXPECT_EQ (p.getText (p.convertTo0to1 (heard), 64), shown) << id << " at " << hostValue;
        }
    }
}
