#include "UserFolders.h"

namespace tarn::compat
{
namespace
{
juce::File homeFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

// A value of user-dirs.dirs: "$HOME" or "$HOME/..." inside the home folder, or an absolute
// path; anything else names no folder.
juce::File userDirsValue (const juce::String& text)
{
    const auto value = text.trim().unquoted();

    if (value == "$HOME")
        return homeFolder();

    if (value.startsWith ("$HOME/"))
        return homeFolder().getChildFile (value.fromFirstOccurrenceOf ("/", false, false));

    if (value.startsWithChar ('/'))
        return juce::File (value);

    return {};
}

// The folder user-dirs.dirs names for a key; the last assignment wins, as for a shell
// that sources the file.
juce::File userDirsFolder (const juce::String& key)
{
    juce::File found;

    for (const auto& line : juce::StringArray::fromLines (
             userApplicationDataFolder().getChildFile ("user-dirs.dirs").loadFileAsString()))
    {
        const auto trimmed = line.trim();

        if (trimmed.startsWithChar ('#') || trimmed.upToFirstOccurrenceOf ("=", false, false).trim() != key)
            continue;

        if (const auto folder = userDirsValue (trimmed.fromFirstOccurrenceOf ("=", false, false)); folder != juce::File())
            found = folder;
    }

    return found;
}
} // namespace

juce::File xdgBaseFolder (const char* variable, const juce::String& insideHome)
{
    const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});

    // juce::File::isAbsolutePath also takes "~/...", which is relative here.
    if (value.startsWithChar ('/'))
        return juce::File (value);

    return homeFolder().getChildFile (insideHome);
}

juce::File userApplicationDataFolder()
{
    return xdgBaseFolder ("XDG_CONFIG_HOME", ".config");
}

juce::File userDocumentsFolder()
{
    const auto named = userDirsFolder ("XDG_DOCUMENTS_DIR");
    return named.isDirectory() ? named : homeFolder().getChildFile ("Documents");
}

juce::File userSettingsFile (const juce::String& folderName, const juce::String& applicationName,
                             const juce::String& suffix)
{
    return userApplicationDataFolder().getChildFile (folderName).getChildFile (applicationName + suffix);
}
} // namespace tarn::compat
