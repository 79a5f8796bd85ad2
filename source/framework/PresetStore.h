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

// The file of a preset name inside the presets folder: the preset file that goes by that
// name (userPresetNames), else name + ".solvane" for a name that is already sanitised.
// Any other name, one that could point elsewhere, gives an empty file.
juce::File presetFileFor (const juce::String& name);

// A ".solvane" file (any letter case) directly in the presets folder.
bool isUserPresetFile (const juce::File& file);

// The preset files of the folder, sorted naturally by file name, ignoring case (names that
// differ only in case follow in plain text order).
juce::Array<juce::File> listUserPresetFiles();

// The name each of the given preset files goes by, in the same order: its file name without
// the extension. Two files can differ only in the letter case of the extension (made by
// hand, "Twin.solvane" and "Twin.SOLVANE"): the one spelt ".solvane", else the first,
// keeps the plain name and any other goes by its whole file name, so that each preset has
// a name, a key and a file of its own. A file whose whole name is already another preset's
// name gets an empty name and is not offered.
juce::StringArray userPresetNames (const juce::Array<juce::File>& files);

// The name a file goes by when it is one of the user presets, else empty.
juce::String userPresetName (const juce::File& file);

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

// What stops a rename before anything is changed; none when it may go ahead.
enum class RenameProblem
{
    none,
    nameEmpty,
    presetMissing,
    nameTaken
};

RenameProblem renameProblem (const juce::String& oldName, const juce::String& newName);

// The new name, or empty on failure. Favourite and recent keys follow the rename, and
// those of a twin that now takes the plain name follow it too.
juce::String renameUserPreset (const juce::String& oldName, const juce::String& newName);

// Moves the preset to the trash (deletes it when no trash can be used) and drops it from
// the favourite and recent lists.
bool deleteUserPreset (const juce::String& name);

// Rewrites category, tags and description; name and values stay as stored.
bool updatePresetMeta (const juce::String& name, const PresetMeta& meta);
} // namespace vandrel
