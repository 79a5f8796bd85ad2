#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <memory>

namespace tarn::settings
{
// The process-wide per-user settings file, created on first use from any thread and
// never null. JUCE's shutdown releases it; a caller's handle keeps the object alive
// until the caller is done, so nothing uses a deleted object, and the next call after
// shutdown loads a fresh one from disk.
std::shared_ptr<juce::PropertiesFile> settingsFile();

// The options every settings object is built with.
juce::PropertiesFile::Options settingsOptions();

// The folder of the default settings file ($XDG_CONFIG_HOME/Tarn DSP/SOLVANE, else
// ~/.config/Tarn DSP/SOLVANE), parent of the "Presets" and "logs" folders. It does not
// follow the override.
juce::File settingsFolder();

// Makes the next settings object live on another file (empty: the default file). The
// current object, if any, is released first.
void setSettingsOverride (const juce::File& file);

// Reads values as the file on disk now holds them (another process may have saved).
void readSettings (const std::function<void (const juce::PropertiesFile&)>& read);

// Changes values under the inter-process lock, on values freshly read from disk, and
// saves before returning: another plug-in process's change just written is kept.
void changeSettings (const std::function<void (juce::PropertiesFile&)>& change);

// The writing convention of every key: store, then save when needed.
void storeValue (const juce::String& key, const juce::var& value);
} // namespace tarn::settings
