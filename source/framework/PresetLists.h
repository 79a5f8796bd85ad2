#pragma once

#include <juce_core/juce_core.h>

// The per-user preset lists in the settings file: favourites and recent presets as
// preset keys, hidden factory presets by name. Message thread.
namespace vandrel
{
// "U:" + name for a user preset, "F:" + name for a factory preset.
juce::String presetKey (bool user, const juce::String& name);

juce::StringArray readPresetList (const juce::String& settingsKey);

// Stores the list joined with "\n" and saves. An element holding a line break would
// split into two on reading, so it is left out.
void writePresetList (const juce::String& settingsKey, const juce::StringArray& list);

juce::StringArray favouritePresetList();
void setFavourites (const juce::StringArray& keys);

juce::StringArray recentPresetList();
void pushRecentPreset (bool user, const juce::String& name);

juce::StringArray hiddenPresetList();
void setPresetHidden (const juce::String& factoryName, bool hide);

// Replaces the first element equal to the old key by the new key, or removes it when
// the new key is empty or already listed.
void renameInPresetList (const juce::String& settingsKey, const juce::String& oldKey, const juce::String& newKey);

bool showHiddenPresetsSetting();
void setShowHiddenPresets (bool show);
} // namespace vandrel
