#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace vandrel
{
// One factory preset: the values it sets, in each parameter's own units (a choice by
// its index). Parameters it does not name load at their defaults.
struct FactoryPreset
{
    juce::String category;
    juce::String name;
    std::vector<std::pair<const char*, float>> values;
    juce::String description;
    juce::StringArray tags;
    bool quickStart = false;
};

// One quick-start offer.
struct QuickStartPick
{
    juce::String title;
    juce::String description;
    juce::String name;
};

// The 18 presets of the table, in table order (Init is not among them).
const std::vector<FactoryPreset>& factoryPresetTable();

// "Vocals", "Drums", "Bass", "Instruments", "Mix Bus", "Creative".
const juce::StringArray& factoryCategories();

// The ordered factory list, Init first, then the table by category; it is also the
// list of host programs.
const std::vector<FactoryPreset>& factoryPresets();

// Position in factoryPresets of the first preset of exactly this name, else -1.
int factoryPresetIndex (const juce::String& name);

// The table's quick-start presets, in table order.
const std::vector<QuickStartPick>& quickStartPicks();

// Every tag of every factory preset once, sorted ignoring case.
juce::StringArray factoryTags();

// The values a factory preset names, as doubles by parameter ID, in its order.
juce::NamedValueSet factoryValueSet (const FactoryPreset& preset);

// "Init" for program 0, "Category - Name" for the others, empty when out of range.
juce::String factoryProgramName (int index);
} // namespace vandrel
