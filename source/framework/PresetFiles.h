#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace vandrel
{
// The descriptive part of a preset.
struct PresetMeta
{
    juce::String category { "User" };
    juce::StringArray tags;
    juce::String description;
};

// The contents of one preset file: values by parameter ID, in file order.
struct PresetData
{
    juce::String name;
    PresetMeta meta;
    juce::NamedValueSet values;
};

// A typed name made fit to be a file name, possibly empty: trimmed, control characters
// and characters illegal in file names dropped, no final dots, no reserved device
// names, and short enough that the file name stays within 255 bytes.
juce::String sanitisePresetName (const juce::String& name);

// Tags from a text: split at "," and ";" (double quotes keep a part whole), leading
// "#" dropped, lower case, no empties, each once, in order of first appearance.
juce::StringArray parsePresetTags (const juce::String& tagText);

// The element a preset file holds.
std::unique_ptr<juce::XmlElement> createPresetElement (const PresetData& preset);

// Empty when the file is missing, too large, not XML or not a preset.
std::optional<PresetData> readPresetFile (const juce::File& file);

// Written through a temporary file that then replaces the target.
bool writePresetFile (const juce::File& file, const PresetData& preset);

// Where a preset chosen in a file dialog is written: the file itself when it ends in
// ".solvane" (any letter case), else the file with its extension replaced by ".solvane".
juce::File presetFileWithExtension (const juce::File& file);
} // namespace vandrel
