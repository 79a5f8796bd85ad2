#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace vandrel
{
// One factory preset: the values it sets, in each parameter's own units.
struct FactoryPreset
{
    juce::String category;
    juce::String name;
    std::vector<std::pair<const char*, float>> values;
    juce::String description;
    juce::StringArray tags;
    bool quickStart = false;
};

// The ordered factory list, Init first; it is also the list of host programs.
const std::vector<FactoryPreset>& factoryPresets();

// "Init" for program 0, "Category - Name" for the others, empty when out of range.
juce::String factoryProgramName (int index);
} // namespace vandrel
