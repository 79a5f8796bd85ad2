#pragma once

#include <juce_core/juce_core.h>

// The process-wide support log: "solvane.log" in the "logs" folder beside the settings
// file, one time-stamped line per call, rotated at 1 MiB into two older generations.
namespace vandrel
{
inline constexpr juce::int64 logRotationBytes = 1024 * 1024;

juce::File logFolder();
juce::File logFilePath();

// Empty: the default folder.
void setLogFolderOverride (const juce::File& folder);

// "solvane.log" with n before the extension: solvane.1.log, solvane.2.log.
juce::String rotatedLogName (int n);

// Any thread. Never reports failure: a folder or file that cannot be written gets
// nothing.
void appendLogLine (const juce::String& text);
} // namespace vandrel
