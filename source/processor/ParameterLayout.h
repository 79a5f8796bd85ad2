/*
 * Declares the layout builder and three helpers; each helper returns JUCE's base parameter type
 * while building the finite subclass with version hint 1.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The 36 host parameters, in host order.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

std::unique_ptr<juce::AudioParameterBool> makeBoolParameter (const juce::String& id, const juce::String& name,
                                                             bool defaultValue);
std::unique_ptr<juce::AudioParameterChoice> makeChoiceParameter (const juce::String& id, const juce::String& name,
                                                                 const juce::StringArray& choices, int defaultIndex);
// range supplies only the span; values between its ends stay continuous.
std::unique_ptr<juce::AudioParameterFloat> makeFloatParameter (const juce::String& id, const juce::String& name,
                                                               juce::Range<float> range, float defaultValue,
                                                               const juce::AudioParameterFloatAttributes& attributes);
