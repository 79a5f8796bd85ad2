/*
 * Builds JUCE normalisable ranges whose every conversion turns a non-finite input into the default
 * and keeps results inside the range, and gives JUCE's choice, int and bool parameters such a
 * range in place of their own. All four parameter kinds read typed text through valueForText and,
 * when it names nothing, return the current normalised value. The bool parameter also puts a
 * non-finite stored value back to its default after each change.
 */
#include "FiniteParameters.h"

#include "ParameterText.h"

#include <cmath>

namespace solvane
{
namespace
{
// Falls back to getValue, the normalised value in force, so a text that names nothing maps to
// where the parameter already is.
float valueForTextOrNow (const juce::RangedAudioParameter& parameter, const juce::String& text)
{
    return valueForText (parameter, text).value_or (parameter.getValue());
}
} // namespace

juce::NormalisableRange<float> finiteRange (float start, float end, float interval, float defaultValue, bool halvesUp)
{
    // Serves as the range's snap function and also finishes every convertFrom0to1. Any positive
    // interval rounds to a whole number, and interval 0 only clamps.
    const auto snap = [interval, defaultValue, halvesUp] (float lo, float hi, float value)
    {
        if (! std::isfinite (value))
            return defaultValue;

        value = juce::jlimit (lo, hi, value);

        if (interval <= 0.0f)
            return value;

        if (! halvesUp)
            return (float) juce::roundToInt (value);

        // Not floor (value + 0.5): that sum rounds the float just below a half up to 1.
        const auto whole = std::floor (value);
        // With halvesUp, 0.5 has whole 0 and fraction 0.5, so it gives 1 (on), while 0.49 gives 0.
        return value - whole >= 0.5f ? whole + 1.0f : whole;
    };

    juce::NormalisableRange<float> range {
        start, end,
        [snap, defaultValue] (float lo, float hi, float proportion)
        {
            if (! std::isfinite (proportion))
                return defaultValue;

            // On a range 0..2, proportion 0.6 gives 1.2, which snap rounds to 1 for an interval of
            // 1.
            return snap (lo, hi, lo + (hi - lo) * proportion);
        },
        [defaultValue] (float lo, float hi, float value)
        {
            // A non-finite plain value reads as the default's position: default 1 on 0..2 gives
            // 0.5.
            if (! std::isfinite (value))
                value = defaultValue;

            return juce::jlimit (0.0f, 1.0f, (value - lo) / (hi - lo));
        },
        snap
    };

    // Stored for JUCE code that reads the step from the range; the rounding itself happens in
    // snap.
    range.interval = interval;
    return range;
}

// Three choices give 0..2 with step 1; the default index is also the range's fallback value.
FiniteChoiceParameter::FiniteChoiceParameter (const juce::ParameterID& id, const juce::String& name,
                                              const juce::StringArray& choices, int defaultIndex)
    : juce::AudioParameterChoice (id, name, choices, defaultIndex),
      finite (finiteRange (0.0f, (float) choices.size() - 1.0f, 1.0f, (float) defaultIndex))
{
}

FiniteIntParameter::FiniteIntParameter (const juce::ParameterID& id, const juce::String& name,
                                        int minValue, int maxValue, int defaultValue)
    : juce::AudioParameterInt (id, name, minValue, maxValue, defaultValue),
      finite (finiteRange ((float) minValue, (float) maxValue, 1.0f, (float) defaultValue))
{
}

FiniteBoolParameter::FiniteBoolParameter (const juce::ParameterID& id, const juce::String& name, bool defaultValue)
    : juce::AudioParameterBool (id, name, defaultValue),
      finite (finiteRange (0.0f, 1.0f, 1.0f, defaultValue ? 1.0f : 0.0f, true))
{
}

void FiniteBoolParameter::valueChanged (bool)
{
    // Hosts set values on the audio thread: the default goes back in the way the host's
    // value came, without notifying anyone (which would take the listeners' locks).
    juce::AudioProcessorParameter& asParameter = *this;

    if (! std::isfinite (asParameter.getValue()))
        asParameter.setValue (asParameter.getDefaultValue());
}

float FiniteChoiceParameter::getValueForText (const juce::String& text) const { return valueForTextOrNow (*this, text); }
float FiniteFloatParameter::getValueForText (const juce::String& text) const  { return valueForTextOrNow (*this, text); }
float FiniteIntParameter::getValueForText (const juce::String& text) const    { return valueForTextOrNow (*this, text); }
float FiniteBoolParameter::getValueForText (const juce::String& text) const   { return valueForTextOrNow (*this, text); }
} // namespace solvane
