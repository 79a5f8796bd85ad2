/*
 * Builds the short text shown for a preset: a voice label and a chip line of settings tokens.
 * valueOf reads each parameter from the catalogue entry and swaps missing or non-finite values for
 * a fallback. presetChipText then rounds the choice parameters to indices and adds a token only
 * where a setting differs from its neutral value. Frequencies come from the parameter tables,
 * indexed by the rounded and clamped stored value, and all tokens are joined with one shared
 * separator.
 */
#include "PresetSummary.h"

#include "processor/ParameterTables.h"

#include <cmath>

namespace tarn
{
namespace
{
const juce::String separator = juce::String::fromUTF8 (" \xc2\xb7 ");

// Nearest integer, ties to even (2.5 gives 2), the way the summary counts steps.
double roundEven (double x)
{
    return std::nearbyint (x);
}

int clampedIndex (double x, int first, int last)
{
    return (int) juce::jlimit ((double) first, (double) last, roundEven (x));
}

// An index outside the table reads the nearest end instead: an index of -3 reads entry 0, and one
// past the end reads the last entry.
template <size_t size>
double tableEntry (const std::array<float, size>& table, double index)
{
    return table[(size_t) clampedIndex (index, 0, (int) size - 1)];
}

// A stored value, or the fallback when the preset holds none or a non-number.
double valueOf (const vandrel::PresetCatalogueEntry& entry, const char* id, float fallback)
{
    const auto value = (double) entry.value (id, fallback);
    return std::isfinite (value) ? value : (double) fallback;
}
} // namespace

const juce::StringArray& presetChipLabels()
{
    static const juce::StringArray labels { "I", "II", "III", "LOW", "MID", "HIGH", "TUBE", "IRON", "HOT" };
    return labels;
}

juce::String presetVoiceLabel (const vandrel::PresetCatalogueEntry& entry)
{
    // The voice labels sit at 6, 7 and 8 in presetChipLabels, so the stored voice, clamped to
    // 0..2, is offset by 6.
    return presetChipLabels()[6 + clampedIndex (valueOf (entry, "voice", 0.0f), 0, 2)];
}

juce::String signedValueText (double value)
{
    const auto nearest = std::round (value);
    // The choice is made on the unrounded value: 2.996 prints "3", while 2.94 prints "2.9".
    const auto text = std::abs (value - nearest) >= 0.01 ? juce::String (value, 1)
                                                         : juce::String ((juce::int64) nearest);
    return (value > 0.0 ? "+" : "") + text;
}

juce::String frequencyText (double hertz)
{
    if (hertz < 1000.0)
        return juce::String (juce::roundToInt (hertz));

    // Whole kilohertz drop the decimal: 12000 gives "12k", and 1600 gives "1.6k".
    const auto wholeKilohertz = std::fmod (hertz, 1000.0) == 0.0;
    return juce::String (hertz / 1000.0, wholeKilohertz ? 0 : 1) + "k";
}

juce::String presetChipText (const vandrel::PresetCatalogueEntry& entry)
{
    namespace tables = solvane::tables;
    const auto& labels = presetChipLabels();
    juce::StringArray tokens;

    // The gain index 0..10 is shown in steps of five, so a stored 4 reads "GAIN 20".
    tokens.add ("GAIN " + juce::String (clampedIndex (valueOf (entry, "gain", 4.0f), 0, 10) * 5));

    const auto trim = valueOf (entry, "trim", 0.0f);

    if (std::abs (trim) >= 0.25)
        tokens.add ("TRIM " + signedValueText (trim));

    const auto character = roundEven (valueOf (entry, "character", 0.0f));

    // Character 0 is the default and adds nothing. Rounded 1 shows "II", and anything from 2 up
    // clamps to "III".
    if (character >= 1.0)
        tokens.add ("CHAR " + labels[(int) juce::jmin (character, 2.0)]);

    const auto tilt = valueOf (entry, "tilt", 0.0f);

    if (std::abs (tilt) >= 0.25)
        tokens.add ("TILT " + signedValueText (tilt));

    const auto hpf = roundEven (valueOf (entry, "hpf", 0.0f));

    if (hpf >= 1.0)
        tokens.add ("HPF " + juce::String ((int) tables::hpfHz[(size_t) juce::jmin (hpf, 4.0)]));

    if (valueOf (entry, "eqIn", 1.0f) >= 0.5)
    {
        const struct
        {
            const juce::String& label;
            const char* gainId;
            double hertz;
        } bands[] {
            { labels[3], "lowGain", tableEntry (tables::lowShelfHz, valueOf (entry, "lowFreq", 1.0f)) },
            { labels[4], "midGain", tableEntry (tables::midBellHz, valueOf (entry, "midFreq", 2.0f)) },
            { labels[5], "highGain", tableEntry (tables::highShelfHz, valueOf (entry, "highFreq", 1.0f)) },
        };

        for (const auto& band : bands)
        {
            const auto gain = valueOf (entry, band.gainId, 0.0f);

            // A band is listed only when its gain is at least 0.05 from zero, so a flat EQ adds no
            // band tokens.
            if (std::abs (gain) >= 0.05)
                tokens.add (band.label + " " + frequencyText (band.hertz) + " " + signedValueText (gain));
        }
    }

    const auto mix = valueOf (entry, "mix", 100.0f);

    // A full mix is the default and adds nothing. The limit keeps a huge stored value within int
    // range before the cast.
    if (mix < 99.5)
        tokens.add ("MIX " + juce::String ((int) roundEven (juce::jlimit (-1.0e6, 1.0e6, mix))));

    const auto stereoMode = roundEven (valueOf (entry, "stereoMode", 0.0f));

    if (stereoMode >= 1.0)
        tokens.add (stereoMode == 1.0 ? "MID" : "SIDE");

    const auto autoLevel = roundEven (valueOf (entry, "autoLevel", 1.0f));

    // Auto level 1 is the default. Rounded 0 shows AUTO OFF, and any other value shows FOLLOW.
    if (autoLevel != 1.0)
        tokens.add (autoLevel == 0.0 ? "AUTO OFF" : "FOLLOW");

    const auto noise = valueOf (entry, "noise", 0.0f);

    if (noise >= 0.5)
        tokens.add ("NOISE " + juce::String (noise, 0));

    return tokens.joinIntoString (separator);
}
} // namespace tarn
