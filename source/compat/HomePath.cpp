#include "HomePath.h"

namespace tarn::compat
{
juce::String abbreviateHomePath (const juce::String& fullPath)
{
    return abbreviateHomePath (fullPath, juce::File::getSpecialLocation (juce::File::userHomeDirectory));
}

juce::String abbreviateHomePath (const juce::String& fullPath, const juce::File& home)
{
    const auto homePath = home.getFullPathName();

    // Whole components only: /home/bobby is not inside /home/bob.
    if (homePath.isNotEmpty() && homePath != "/")
    {
        if (fullPath == homePath)
            return "~";

        if (fullPath.startsWith (homePath + "/"))
            return "~" + fullPath.substring (homePath.length());
    }

    return fullPath.trimCharactersAtEnd ("/").fromLastOccurrenceOf ("/", false, false);
}
} // namespace tarn::compat
