#pragma once

#include <juce_core/juce_core.h>

namespace tarn::compat
{
// A path as shown to the user: inside the home folder it starts with "~", so the user
// name never appears; outside it only the last component is shown.
juce::String abbreviateHomePath (const juce::String& fullPath);

// The same, against a given home folder (the form the tests use).
juce::String abbreviateHomePath (const juce::String& fullPath, const juce::File& home);
} // namespace tarn::compat
