#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace vandrel
{
// One preset of the merged factory and user catalogue.
struct PresetCatalogueEntry
{
    bool user = false;
    int index = 0;
    juce::String name, category, description;
    juce::StringArray tags;
    bool hidden = false;
    int quickIndex = -1;

    // Every preset parameter with the value loading this preset gives it.
    juce::NamedValueSet values;

    // The stored number under the ID, or the fallback when there is none.
    float value (const juce::String& parameterId, float fallback) const;
};

// Factory presets in factory order (hidden ones only while they are shown), then the
// readable user preset files in file-name order, each listed under the name it goes by
// (its file name, userPresetNames).
std::vector<PresetCatalogueEntry> buildPresetCatalogue (juce::AudioProcessorValueTreeState& store);
} // namespace vandrel
