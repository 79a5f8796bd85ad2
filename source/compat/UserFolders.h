#pragma once

#include <juce_core/juce_core.h>

namespace tarn::compat
{
// The per-user application-data folder: $XDG_CONFIG_HOME, else ~/.config. JUCE's own
// property-file location on Linux is the bare home folder, which would litter it.
juce::File userApplicationDataFolder();

// The file a property file with this folder name, application name and suffix lives in,
// inside the application-data folder.
juce::File userSettingsFile (const juce::String& folderName, const juce::String& applicationName,
                             const juce::String& suffix);
} // namespace tarn::compat
