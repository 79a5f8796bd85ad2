#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// JUCE's parameter kinds, guarded against non-finite input. A host can hand a NaN or
// an infinity as a normalised value; JUCE's ranges let it through to the stored value
// and to the parameter store. These ranges map any non-finite input to the default.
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

private:
    const juce::NormalisableRange<float> finite;
};

class FiniteIntParameter : public juce::AudioParameterInt
{
public:
    FiniteIntParameter (const juce::ParameterID& id, const juce::String& name,
                        int minValue, int maxValue, int defaultValue);

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return finite; }

private:
    const juce::NormalisableRange<float> finite;
};

class FiniteBoolParameter : public juce::AudioParameterBool
{
public:
    FiniteBoolParameter (const juce::ParameterID& id, const juce::String& name, bool defaultValue);

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return finite; }

protected:
    // JUCE stores a bool's normalised value as given; a non-finite one is put back to
    // the default at once, without notifying, so nobody ever reads it back.
    void valueChanged (bool newValue) override;

private:
    const juce::NormalisableRange<float> finite;
};
} // namespace solvane
