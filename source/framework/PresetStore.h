#pragma once

#include "PresetFiles.h"

// The user preset store: one ".solvane" file per preset in the "Presets" folder beside
// the settings file. The folder is the store; nothing is kept in memory. Message thread.
namespace vandrel
{
// The override when it is enabled, else the settings folder / "Presets".
juce::File presetsFolder();

// While enabled, presets live in the given folder and deleting skips the trash.
void setPresetsFolderOverride (const juce::File& folder, bool enabled);

// The file of a preset name inside the presets folder: an existing file of exactly that
// name (any letter case of the extension), else name + ".solvane" for a name that is
// already sanitised. Any other name, one that could point elsewhere, gives an empty file.
juce::File presetFileFor (const juce::String& name);

// A ".solvane" file (any letter case) directly in the presets folder.
bool isUserPresetFile (const juce::File& file);

// The preset files of the folder, sorted naturally by file name, ignoring case.
juce::Array<juce::File> listUserPresetFiles();

enum SaveResult
{
    saved = 0,
    nameExists = 1,
    nameEmpty = 2,
    cannotWrite = 3
};

struct SaveOutcome
{
    int result = cannotWrite;
    juce::String savedName;
};

SaveOutcome saveUserPreset (const PresetData& preset, bool overwrite);

// The new name, or empty on failure. Favourite and recent keys follow the rename.
juce::String renameUserPreset (const juce::String& oldName, const juce::String& newName);

// Moves the preset to the trash (deletes it when no trash can be used) and drops it from
// the favourite and recent lists.
bool deleteUserPreset (const juce::String& name);

// Rewrites category, tags and description; name and values stay as stored.
bool updatePresetMeta (const juce::String& name, const PresetMeta& meta);
} // namespace vandrel
