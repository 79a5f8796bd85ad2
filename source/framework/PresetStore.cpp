#include "PresetStore.h"

#include "PresetLists.h"
#include "Settings.h"
#include "SettingsValues.h"
#include "compat/FileIdentity.h"
#include "compat/Trash.h"

namespace vandrel
{
namespace
{
const juce::String extension (".solvane");

struct FolderOverride
{
    juce::File folder;
    bool enabled = false;
};

FolderOverride& folderOverride()
{
    static FolderOverride instance;
    return instance;
}

bool hasPresetExtension (const juce::File& file)
{
    return file.getFileExtension().equalsIgnoreCase (extension);
}

void renameKeyInLists (const juce::String& oldKey, const juce::String& newKey)
{
    renameInPresetList (tarn::settings::keys::favourites, oldKey, newKey);
    renameInPresetList (tarn::settings::keys::recentPresets, oldKey, newKey);
}
} // namespace

juce::File presetsFolder()
{
    const auto& o = folderOverride();
    return o.enabled ? o.folder : tarn::settings::settingsFolder().getChildFile ("Presets");
}

void setPresetsFolderOverride (const juce::File& folder, bool enabled)
{
    folderOverride() = { folder, enabled };
}

juce::File presetFileFor (const juce::String& name)
{
    const auto folder = presetsFolder();

    if (name.isEmpty())
        return {};

    // Hand-placed files keep whatever name they have; they are found by listing, so a
    // name can only ever pick a file that is directly in the folder.
    juce::File listed;

    for (const auto& file : listUserPresetFiles())
        if (file.getFileNameWithoutExtension() == name && (listed == juce::File() || file.getFileExtension() == extension))
            listed = file;

    if (listed != juce::File())
        return listed;

    if (sanitisePresetName (name) != name)
        return {};

    const auto file = folder.getChildFile (name + extension);
    return file.getParentDirectory() == folder ? file : juce::File();
}

bool isUserPresetFile (const juce::File& file)
{
    return hasPresetExtension (file) && file.getParentDirectory() == presetsFolder();
}

juce::Array<juce::File> listUserPresetFiles()
{
    // Matched here rather than by a wildcard, which is case-sensitive on Linux: a file
    // saved as "Warm.SOLVANE" is a preset too.
    juce::Array<juce::File> files;

    for (const auto& file : presetsFolder().findChildFiles (juce::File::findFiles, false, "*"))
        if (hasPresetExtension (file) && file.getFileName().length() > extension.length())
            files.add (file);

    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        return a.getFileName().compareNatural (b.getFileName()) < 0;
    });

    return files;
}

SaveOutcome saveUserPreset (const PresetData& preset, bool overwrite)
{
    const auto name = sanitisePresetName (preset.name);

    if (name.isEmpty())
        return { nameEmpty, {} };

    if (! presetsFolder().createDirectory())
        return { cannotWrite, {} };

    const auto file = presetFileFor (name);

    if (file == juce::File())
        return { cannotWrite, {} };

    if (file.exists() && ! overwrite)
        return { nameExists, {} };

    auto copy = preset;
    copy.name = name;

    if (! writePresetFile (file, copy))
        return { cannotWrite, {} };

    return { saved, name };
}

juce::String renameUserPreset (const juce::String& oldName, const juce::String& newName)
{
    const auto name = sanitisePresetName (newName);
    const auto oldFile = presetFileFor (oldName);

    if (name.isEmpty() || ! oldFile.existsAsFile())
        return {};

    // Already so named: nothing to do, and its list entries stay.
    if (name == oldName)
        return name;

    const auto target = presetFileFor (name);

    if (target == juce::File())
        return {};

    // Only the very same file may already be there (a change of letter case on a
    // case-insensitive volume); a different preset is never replaced.
    if (target.exists() && ! tarn::compat::isSameFile (target, oldFile))
        return {};

    auto preset = readPresetFile (oldFile);

    if (! preset.has_value())
        return {};

    preset->name = name;

    if (! writePresetFile (oldFile, *preset))
        return {};

    if (target.getFullPathName() != oldFile.getFullPathName()
        && ! tarn::compat::renameWithoutReplacing (oldFile, target))
        return {};

    renameKeyInLists (presetKey (true, oldName), presetKey (true, name));
    return name;
}

bool deleteUserPreset (const juce::String& name)
{
    const auto file = presetFileFor (name);

    if (name.isEmpty() || ! file.existsAsFile())
        return false;

    const auto useTrash = ! folderOverride().enabled;

    if (! (useTrash && tarn::compat::moveToTrash (file)) && ! file.deleteFile())
        return false;

    renameKeyInLists (presetKey (true, name), {});
    return true;
}

bool updatePresetMeta (const juce::String& name, const PresetMeta& meta)
{
    const auto file = presetFileFor (name);
    auto preset = readPresetFile (file);

    if (! preset.has_value())
        return false;

    preset->meta = meta;
    preset->meta.tags = parsePresetTags (meta.tags.joinIntoString (","));
    return writePresetFile (file, *preset);
}
} // namespace vandrel
