#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// JUCE's parameter kinds, guarded against non-finite input and against typed text that
// names no value. A host can hand a NaN or an infinity as a normalised value; JUCE's ranges
// let it through to the stored value and to the parameter store. These ranges map any
// non-finite input to the default. JUCE reads text it does not know as the first choice or
// as zero; these read it as the value the parameter has now, so a typing error changes
// nothing (`valueForText`).
namespace solvane
{
// A linear range from start to end; interval 0 is continuous, 1 snaps to integers, halves
// to even, as JUCE's choice and int parameters round; with `halvesUp` a half rounds up, as
// JUCE's bool parameter reads 0.5 as on.
juce::NormalisableRange<float> finiteRange (float start, float end, float interval, float defaultValue,
                                            bool halvesUp = false);

class FiniteChoiceParameter : public juce::AudioParameterChoice
{
public:
    FiniteChoiceParameter (const juce::ParameterID& id, const juce::String& name,
                           const juce::StringArray& choices, int defaultIndex);

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return finite; }
    float getValueForText (const juce::String& text) const override;

private:
    const juce::NormalisableRange<float> finite;
};

// The range is the caller's (`finiteRange`); only the reading of typed text is added.
class FiniteFloatParameter : public juce::AudioParameterFloat
{
public:
    using juce::AudioParameterFloat::AudioParameterFloat;

    float getValueForText (const juce::String& text) const override;
};

class FiniteIntParameter : public juce::AudioParameterInt
{
public:
    FiniteIntParameter (const juce::ParameterID& id, const juce::String& name,
                        int minValue, int maxValue, int defaultValue);

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return finite; }
    float getValueForText (const juce::String& text) const override;

private:
    const juce::NormalisableRange<float> finite;
};

class FiniteBoolParameter : public juce::AudioParameterBool
{
public:
    FiniteBoolParameter (const juce::ParameterID& id, const juce::String& name, bool defaultValue);

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return finite; }
    float getValueForText (const juce::String& text) const override;

protected:
    // JUCE stores a bool's normalised value as given; a non-finite one is put back to
    // the default at once, without notifying, so nobody ever reads it back.
    void valueChanged (bool newValue) override;

private:
    const juce::NormalisableRange<float> finite;
};
} // namespace solvane
