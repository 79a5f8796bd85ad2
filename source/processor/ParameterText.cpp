#include "ParameterText.h"

#include "ParameterTables.h"
#include "framework/NumberText.h"

#include <cmath>

namespace solvane
{
namespace
{
template <size_t N>
juce::StringArray frequencyTexts (const std::array<float, N>& table)
{
    juce::StringArray texts;

    for (auto hz : table)
        texts.add (frequencyText (hz));

    return texts;
}

long long tenths (float value)
{
    return roundHalfEven ((double) value * 10.0);
}
} // namespace

long long roundHalfEven (double value)
{
    if (! std::isfinite (value))
        return 0;

    const auto floor = std::floor (value);
    const auto fraction = value - floor;
    auto result = (long long) floor;

    if (fraction > 0.5 || (fraction == 0.5 && (result % 2) != 0))
        ++result;

    return result;
}

juce::String formatFixed (long long n, int decimals, bool plusWanted)
{
    const auto magnitude = n < 0 ? -n : n;
    juce::String result;

    if (decimals > 0)
    {
        long long scale = 1;

        for (int i = 0; i < decimals; ++i)
            scale *= 10;

        result = juce::String (magnitude / scale) + "."
               + juce::String (magnitude % scale).paddedLeft ('0', decimals);
    }
    else
    {
        result = juce::String (magnitude);
    }

    if (n < 0)
        return "-" + result;

    if (plusWanted && n > 0)
        return "+" + result;

    return result;
}

std::function<juce::String (float, int)> text (std::function<juce::String (float)> format)
{
    return [format = std::move (format)] (float value, int) { return format (value); };
}

std::function<float (const juce::String&)> number()
{
    return [] (const juce::String& typed)
    {
        const auto value = vandrel::readNumber (typed);
        return std::isfinite (value) ? (float) value : 0.0f;
    };
}

juce::AudioParameterFloatAttributes signedOne (const juce::String& unit)
{
    return juce::AudioParameterFloatAttributes()
        .withLabel (unit)
        .withStringFromValueFunction (text ([unit] (float value)
                                            { return formatFixed (tenths (value), 1, true) + " " + unit; }))
        .withValueFromStringFunction (number());
}

juce::AudioParameterFloatAttributes plainOne()
{
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction (text ([] (float value) { return formatFixed (tenths (value), 1, false); }))
        .withValueFromStringFunction (number());
}

juce::AudioParameterFloatAttributes percentAttr()
{
    return juce::AudioParameterFloatAttributes()
        .withLabel ("%")
        .withStringFromValueFunction (text ([] (float value)
                                            { return formatFixed (roundHalfEven (value), 0, false) + " %"; }))
        .withValueFromStringFunction (number());
}

juce::String frequencyText (float hz)
{
    if (hz == 0.0f)
        return "Off";

    if (hz < 1000.0f)
        return juce::String (juce::roundToInt (hz)) + " Hz";

    const auto khz = hz / 1000.0f;

    if (khz == std::floor (khz))
        return juce::String ((int) khz) + " kHz";

    return juce::String (khz, 1) + " kHz";
}

juce::StringArray gainChoiceNames()
{
    juce::StringArray names;

    for (int i = 0; i < tables::gainSteps; ++i)
        names.add (juce::String (i * (int) tables::gainStepDb) + " dB");

    return names;
}

juce::StringArray hpfChoiceNames()       { return frequencyTexts (tables::hpfHz); }
juce::StringArray lowFreqChoiceNames()   { return frequencyTexts (tables::lowShelfHz); }
juce::StringArray midFreqChoiceNames()   { return frequencyTexts (tables::midBellHz); }
juce::StringArray highFreqChoiceNames()  { return frequencyTexts (tables::highShelfHz); }
} // namespace solvane
