#pragma once

#include <juce_core/juce_core.h>

namespace tarn::compat
{
// A per-user base folder named by an XDG variable (XDG_CONFIG_HOME, XDG_DATA_HOME): the
// variable's value when it is an absolute path, else the given folder inside the home
// folder. A relative or empty value counts as unset, as the freedesktop rule asks; "~" is
// not expanded, since no shell did it.
juce::File xdgBaseFolder (const char* variable, const juce::String& insideHome);

// The per-user application-data folder: $XDG_CONFIG_HOME, else ~/.config, by the rule
// above. JUCE's answer never reads the variable, and JUCE's own property-file location on
// Linux is a hidden folder in the bare home folder.
juce::File userApplicationDataFolder();

// The user's documents folder: XDG_DOCUMENTS_DIR as user-dirs.dirs in the application-data
// folder names it, when that is an existing folder, else ~/Documents. JUCE reads that file
// from ~/.config whatever XDG_CONFIG_HOME says.
juce::File userDocumentsFolder();

// The file a property file with this folder name, application name and suffix lives in,
// inside the application-data folder.
juce::File userSettingsFile (const juce::String& folderName, const juce::String& applicationName,
                             const juce::String& suffix);
} // namespace tarn::compat
