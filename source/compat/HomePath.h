#pragma once

#include <juce_core/juce_core.h>

namespace tarn::compat
{
// A path as shown to the user: inside the home folder it starts with "~", inside an
// application-data folder kept outside the home folder with "$XDG_CONFIG_HOME", so the
// user name never appears; outside both only the last component is shown.
juce::String abbreviateHomePath (const juce::String& fullPath);

// The same, against a given home folder and application-data folder (the form the tests
// use; an empty folder matches nothing).
juce::String abbreviateHomePath (const juce::String& fullPath, const juce::File& home,
                                 const juce::File& applicationData = {});
} // namespace tarn::compat
