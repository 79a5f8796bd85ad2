#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Which parameters a preset holds and what value each takes from a preset's values.
namespace vandrel
{
// Normalised values closer than this are the same setting.
constexpr float sameNormalisedValue = 1.0e-6f;

// The nine parameters presets never hold (session and monitoring settings).
bool isNonPresetParameter (const juce::String& parameterId);
bool isPresetParameter (const juce::RangedAudioParameter& parameter);

// "presetName", "presetCategory", "presetTags", "presetDescription".
bool isPresetMetaKey (const juce::String& name);

// Every preset parameter's current value in its own units.
juce::NamedValueSet currentPresetValues (juce::AudioProcessorValueTreeState& store);

// The value loading these values gives the parameter: the stored number when usable,
// else its default, clamped to its range.
float presetTargetValue (const juce::RangedAudioParameter& parameter, const juce::NamedValueSet& values);

// Every preset parameter mapped to its target value.
juce::NamedValueSet resolvedPresetValues (juce::AudioProcessorValueTreeState& store, const juce::NamedValueSet& values);

int countChangedParameters (juce::AudioProcessorValueTreeState& store, const juce::NamedValueSet& values);

// Sets each preset parameter that would change, one gesture each; returns how many.
int applyPresetValues (juce::AudioProcessorValueTreeState& store, const juce::NamedValueSet& values);
} // namespace vandrel
