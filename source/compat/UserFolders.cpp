#include "UserFolders.h"

namespace tarn::compat
{
juce::File userApplicationDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File userSettingsFile (const juce::String& folderName, const juce::String& applicationName,
                             const juce::String& suffix)
{
    return userApplicationDataFolder().getChildFile (folderName).getChildFile (applicationName + suffix);
}
} // namespace tarn::compat
