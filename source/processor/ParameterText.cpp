/*
 * Turns parameter values into text and typed text back into values. The float attributes display
 * integer counts rounded halves to even through formatFixed, so their text does not depend on how
 * a float prints. Reading goes through leadingNumber, and valueForText picks the rule by parameter
 * kind: choices by name or nearest number, bools by word or number, and the rest by a clamped,
 * snapped number. Choice name lists are built from the shared tables in table order.
 */
#include "ParameterText.h"

#include "ParameterTables.h"
#include "framework/NumberText.h"

#include <cmath>

namespace solvane
{
namespace
{
// Index i of the result names table entry i.
template <size_t N>
juce::StringArray frequencyTexts (const std::array<float, N>& table)
{
    juce::StringArray texts;

    for (auto hz : table)
        texts.add (frequencyText (hz));

    return texts;
}

// In double, a float times 10 is exact, so the half-even rounding sees the true product.
long long tenths (float value)
{
    return roundHalfEven ((double) value * 10.0);
}

// The finite number a text starts with, a "k" after it (blanks allowed) counting thousands,
// as frequencies are written.
std::optional<double> leadingNumber (const juce::String& text, bool thousands)
{
    // A read length of 0 means no number was read.
    const auto read = vandrel::readNumberText (text);

    if (read.length == 0 || ! std::isfinite (read.value))
        return {};

    if (thousands && text.substring (read.length).trimStart().startsWithIgnoreCase ("k"))
        return read.value * 1000.0;

    return read.value;
}

juce::String squeezed (const juce::String& text)
{
    return text.removeCharacters (" \t\r\n").toLowerCase();
}

// Words win over numbers. A number counts by its whole part, so "0.9" is off and "-1" is on.
std::optional<bool> switchForText (const juce::String& typed)
{
    const auto word = typed.trim().toLowerCase();

    for (const auto* on : { "on", "yes", "true" })
        if (word == on)
            return true;

    for (const auto* off : { "off", "no", "false" })
        if (word == off)
            return false;

    if (const auto number = leadingNumber (typed, false))
        return std::trunc (*number) != 0.0;

    return {};
}
} // namespace

// Non-finite input gives 0. For example, 2.5 gives 2 and 3.5 gives 4; -2.5 has floor -3 and
// fraction 0.5, and -3 is odd, so it gives -2.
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

// Works on the magnitude so the sign is written once: n -15 with 1 decimal gives "1" and "5", then
// "-1.5". Padding keeps the fraction's leading zeros, so 5 with 2 decimals gives "0.05".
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
    return [] (const juce::String& typed) { return (float) leadingNumber (typed, false).value_or (0.0); };
}

// Tries exact text, then squeezed text, then nearest number, in that order; a blank text stops
// before the number step. Ties keep the earlier choice, since only a strictly smaller distance
// replaces it. On the gain choices, "22.5" gives 20 dB and "23" gives 25 dB; on calibration, "-20"
// gives -18 dBFS.
std::optional<int> choiceForText (const juce::StringArray& choices, const juce::String& typed)
{
    if (const auto exact = choices.indexOf (typed); exact >= 0)
        return exact;

    const auto wanted = squeezed (typed);

    if (wanted.isEmpty())
        return {};

    for (int i = 0; i < choices.size(); ++i)
        if (squeezed (choices[i]) == wanted)
            return i;

    const auto number = leadingNumber (typed, true);

    if (! number.has_value())
        return {};

    // Choices without a number ("Off", a voice's name) are only ever named by their text.
    std::optional<int> nearest;
    double nearestDistance = 0.0;

    for (int i = 0; i < choices.size(); ++i)
    {
        if (const auto own = leadingNumber (choices[i], true))
        {
            const auto distance = std::abs (*own - *number);

            if (! nearest.has_value() || distance < nearestDistance)
            {
                nearest = i;
                nearestDistance = distance;
            }
        }
    }

    return nearest;
}

// Choice is tested before bool. Int and float parameters take the numeric branch: for example,
// "40" on the 1..32 drift channel clamps to 32 and normalises to 1.
std::optional<float> valueForText (const juce::RangedAudioParameter& parameter, const juce::String& typed)
{
    if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
    {
        if (const auto index = choiceForText (choice->choices, typed))
            return parameter.convertTo0to1 ((float) *index);

        return {};
    }

    if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
    {
        if (const auto on = switchForText (typed))
            return *on ? 1.0f : 0.0f;

        return {};
    }

    if (const auto number = leadingNumber (typed, false))
    {
        // Limited while still a double: a number beyond a float's range stays at the end
        // of the parameter's range instead of becoming an infinity.
        const auto& range = parameter.getNormalisableRange();
        const auto limited = juce::jlimit ((double) range.start, (double) range.end, *number);
        // For the finite int parameter this rounds to a whole number; for a float made with
        // finiteRange's interval 0 it only clamps.
        return parameter.convertTo0to1 (range.snapToLegalValue ((float) limited));
    }

    return {};
}

// Works in tenths: 1.5 shows "+1.5 dB", and -0.04 rounds to 0 tenths, so it shows "0.0 dB" without
// a minus sign.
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

// 99.5 rounds to 100 because 99 is odd, and shows as "100 %".
juce::AudioParameterFloatAttributes percentAttr()
{
    return juce::AudioParameterFloatAttributes()
        .withLabel ("%")
        .withStringFromValueFunction (text ([] (float value)
                                            { return formatFixed (roundHalfEven (value), 0, false) + " %"; }))
        .withValueFromStringFunction (number());
}

// 8000 gives "8 kHz"; 1600 gives 1.6, which is not whole, so "1.6 kHz".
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

// Eleven names, 0 dB to 50 dB in 5 dB steps; index i is i x 5 dB, the same step learnedSettings
// uses.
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
