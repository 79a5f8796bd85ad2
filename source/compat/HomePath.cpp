#include "HomePath.h"

#include "UserFolders.h"

#include <optional>

namespace tarn::compat
{
namespace
{
// The path with the folder written as the token, when the path is the folder or inside it.
// Whole components only: /home/bobby is not inside /home/bob.
std::optional<juce::String> withToken (const juce::String& fullPath, const juce::File& folder, const juce::String& token)
{
    const auto folderPath = folder.getFullPathName();

    if (folderPath.isEmpty() || folderPath == "/")
        return std::nullopt;

    if (fullPath == folderPath)
        return token;

    if (fullPath.startsWith (folderPath + "/"))
        return token + fullPath.substring (folderPath.length());

    return std::nullopt;
}
} // namespace

juce::String abbreviateHomePath (const juce::String& fullPath)
{
    return abbreviateHomePath (fullPath, juce::File::getSpecialLocation (juce::File::userHomeDirectory),
                               userApplicationDataFolder());
}

juce::String abbreviateHomePath (const juce::String& fullPath, const juce::File& home, const juce::File& applicationData)
{
    if (const auto shown = withToken (fullPath, home, "~"))
        return *shown;

    if (const auto shown = withToken (fullPath, applicationData, "$XDG_CONFIG_HOME"))
        return *shown;

    return fullPath.trimCharactersAtEnd ("/").fromLastOccurrenceOf ("/", false, false);
}
} // namespace tarn::compat
