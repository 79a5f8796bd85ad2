/*
 * Treats one folder of ".solvane" files as the user preset store, deriving every name from a fresh
 * listing on each call. presetFileFor maps names to files through listUserPresetFiles and
 * userPresetNames, and saving, renaming, deleting and meta updates all resolve their file through
 * it. Rename and delete take a name-by-path snapshot before touching the folder and compare it
 * afterwards, so favourites and recents follow a twin whose name changes. The folder override is
 * one process-wide value that presetsFolder reads and that deletion checks to decide on the trash.
 */
#include "PresetStore.h"

#include "PresetLists.h"
#include "Settings.h"
#include "SettingsValues.h"
#include "compat/FileIdentity.h"
#include "compat/Trash.h"

#include <map>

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
    // A function-local static, made on first use and shared by every caller in the process.
    static FolderOverride instance;
    return instance;
}

bool hasPresetExtension (const juce::File& file)
{
    // The extension is compared ignoring case.
    return file.getFileExtension().equalsIgnoreCase (extension);
}

void renameKeyInLists (const juce::String& oldKey, const juce::String& newKey)
{
    renameInPresetList (tarn::settings::keys::favourites, oldKey, newKey);
    renameInPresetList (tarn::settings::keys::recentPresets, oldKey, newKey);
}

// The name each preset file goes by, by path.
std::map<juce::String, juce::String> presetNamesByPath()
{
    const auto files = listUserPresetFiles();
    const auto names = userPresetNames (files);
    std::map<juce::String, juce::String> byPath;

    for (int i = 0; i < files.size(); ++i)
        byPath[files[i].getFullPathName()] = names[i];

    return byPath;
}

// When one of two twins goes or is renamed, the other takes the plain name; its favourite
// and recent entries go with it.
void followRenamedTwins (const std::map<juce::String, juce::String>& namesBefore)
{
    // Only paths present both before and after are compared, and names that are empty on either
    // side are skipped. For example, after "Twin.solvane" is deleted, "Twin.SOLVANE" goes from
    // "Twin.SOLVANE" to "Twin", so "U:Twin.SOLVANE" becomes "U:Twin".
    for (const auto& [path, name] : presetNamesByPath())
    {
        const auto before = namesBefore.find (path);

        if (before != namesBefore.end() && before->second != name && before->second.isNotEmpty() && name.isNotEmpty())
            renameKeyInLists (presetKey (true, before->second), presetKey (true, name));
    }
}

struct RenamePlan
{
    RenameProblem problem = RenameProblem::none;
    juce::String name;
    juce::File from, to;
};

RenamePlan planRename (const juce::String& oldName, const juce::String& newName)
{
    RenamePlan plan;
    plan.name = sanitisePresetName (newName);
    plan.from = presetFileFor (oldName);

    // Checked in order: an empty sanitised name, a missing source, then the target only when the
    // name changes. An unchanged name gives none with an empty target.
    if (plan.name.isEmpty())
        plan.problem = RenameProblem::nameEmpty;
    else if (! plan.from.existsAsFile())
        plan.problem = RenameProblem::presetMissing;
    else if (plan.name != oldName)
    {
        // presetFileFor gives an empty file for a name with no safe file in the folder, and that
        // counts as nameEmpty below.
        plan.to = presetFileFor (plan.name);

        // Only the very same file may already be there (a change of letter case on a
        // case-insensitive volume); a different preset is never replaced.
        if (plan.to == juce::File())
            plan.problem = RenameProblem::nameEmpty;
        else if (plan.to.exists() && ! tarn::compat::isSameFile (plan.to, plan.from))
            plan.problem = RenameProblem::nameTaken;
    }

    return plan;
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
    const auto files = listUserPresetFiles();
    // Looked up by the name each file goes by, so a twin named "Twin.SOLVANE" resolves to its own
    // file.
    const auto index = userPresetNames (files).indexOf (name);

    if (index >= 0)
        return files[index];

    // A name the sanitiser would change, such as one holding path separators, gets no file.
    if (sanitisePresetName (name) != name)
        return {};

    const auto file = folder.getChildFile (name + extension);
    // A final guard: the file must sit directly in the folder.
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

    // Not recursive. The length check leaves out a file named only ".solvane", which would have an
    // empty name.
    for (const auto& file : presetsFolder().findChildFiles (juce::File::findFiles, false, "*"))
        if (hasPresetExtension (file) && file.getFileName().length() > extension.length())
            files.add (file);

    // Names equal but for letter case keep one order, whatever order the folder gives.
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        const auto order = a.getFileName().compareNatural (b.getFileName());
        // compareNatural ignores case here; a tie is broken by plain text order, so "A.solvane"
        // comes before "a.solvane".
        return order != 0 ? order < 0 : a.getFileName() < b.getFileName();
    });

    return files;
}

juce::StringArray userPresetNames (const juce::Array<juce::File>& files)
{
    // For each plain name, the file that keeps it.
    std::map<juce::String, int> plainOwner;

    for (int i = 0; i < files.size(); ++i)
    {
        // emplace keeps the first file listed for each plain name, and a later file spelt exactly
        // ".solvane" takes it over.
        const auto [owner, added] = plainOwner.emplace (files[i].getFileNameWithoutExtension(), i);

        if (! added && files[i].getFileExtension() == extension)
            owner->second = i;
    }

    juce::StringArray names;

    for (int i = 0; i < files.size(); ++i)
    {
        const auto plain = files[i].getFileNameWithoutExtension();

        // Every file's plain name was inserted above, so this lookup never adds an entry.
        if (plainOwner[plain] == i)
            names.add (plain);
        else
            names.add (plainOwner.count (files[i].getFileName()) > 0 ? juce::String() : files[i].getFileName());
    }

    return names;
}

juce::String userPresetName (const juce::File& file)
{
    const auto files = listUserPresetFiles();
    const auto index = files.indexOf (file);
    return index >= 0 ? userPresetNames (files)[index] : juce::String();
}

SaveOutcome saveUserPreset (const PresetData& preset, bool overwrite)
{
    const auto name = sanitisePresetName (preset.name);

    if (name.isEmpty())
        return { nameEmpty, {} };

    // A folder that cannot be made gives cannotWrite.
    if (! presetsFolder().createDirectory())
        return { cannotWrite, {} };

    // Resolved through the listing, so an existing file going by this name, twin or not, is the
    // one overwritten.
    const auto file = presetFileFor (name);

    if (file == juce::File())
        return { cannotWrite, {} };

    // exists rather than existsAsFile, so a folder with that name also counts as taken.
    if (file.exists() && ! overwrite)
        return { nameExists, {} };

    auto copy = preset;
    // The sanitised name is stored, so the name inside the file matches the name it goes by.
    copy.name = name;

    if (! writePresetFile (file, copy))
        return { cannotWrite, {} };

    return { saved, name };
}

RenameProblem renameProblem (const juce::String& oldName, const juce::String& newName)
{
    return planRename (oldName, newName).problem;
}

juce::String renameUserPreset (const juce::String& oldName, const juce::String& newName)
{
    const auto plan = planRename (oldName, newName);

    if (plan.problem != RenameProblem::none)
        return {};

    // Already so named: nothing to do, and its list entries stay.
    if (plan.name == oldName)
        return plan.name;

    // The file is rewritten with its new name at the old path first and moved afterwards.
    auto preset = readPresetFile (plan.from);

    if (! preset.has_value())
        return {};

    preset->name = plan.name;
    // The snapshot must come before the folder changes, so followRenamedTwins can see which names
    // moved.
    const auto namesBefore = presetNamesByPath();

    if (! writePresetFile (plan.from, *preset))
        return {};

    // When target and source share a path, only the rewritten name inside the file changes.
    if (plan.to.getFullPathName() != plan.from.getFullPathName()
        && ! tarn::compat::renameWithoutReplacing (plan.from, plan.to))
        return {};

    renameKeyInLists (presetKey (true, oldName), presetKey (true, plan.name));
    followRenamedTwins (namesBefore);
    return plan.name;
}

bool deleteUserPreset (const juce::String& name)
{
    const auto file = presetFileFor (name);

    if (name.isEmpty() || ! file.existsAsFile())
        return false;

    // With the override on, the file is deleted directly; otherwise the trash is tried first, and
    // plain deletion is used when it fails.
    const auto useTrash = ! folderOverride().enabled;
    const auto namesBefore = presetNamesByPath();

    if (! (useTrash && tarn::compat::moveToTrash (file)) && ! file.deleteFile())
        return false;

    // An empty new key removes the preset's favourite and recent entries.
    renameKeyInLists (presetKey (true, name), {});
    followRenamedTwins (namesBefore);
    return true;
}

bool updatePresetMeta (const juce::String& name, const PresetMeta& meta)
{
    const auto file = presetFileFor (name);
    // An empty or unknown name gives an empty file, which readPresetFile turns into no preset.
    auto preset = readPresetFile (file);

    if (! preset.has_value())
        return false;

    preset->meta = meta;
    // Tags are joined and parsed again, so tags passed in get the same normalising as typed text.
    preset->meta.tags = parsePresetTags (meta.tags.joinIntoString (","));
    return writePresetFile (file, *preset);
}
} // namespace vandrel
