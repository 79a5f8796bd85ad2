/*
 * Keeps the favourite, recent and hidden preset lists as newline-joined text under settings keys.
 * Reading goes through listFromText, which drops blank lines, and writing through textFromList.
 * Changes that depend on the current contents go through changePresetList, so the read and the
 * write happen in one settings change. setFavourites writes its whole list directly instead.
 */
#include "PresetLists.h"

#include "FactoryPresets.h"
#include "Settings.h"
#include "SettingsValues.h"

namespace vandrel
{
namespace
{
constexpr int maxRecent = 10;

juce::StringArray listFromText (const juce::String& text)
{
    auto lines = juce::StringArray::fromLines (text);

    // Counts down so that removing a line never shifts lines still to be checked. Kept lines stay
    // untrimmed; only empty or whitespace-only lines go.
    for (int i = lines.size(); --i >= 0;)
        if (lines[i].trim().isEmpty())
            lines.remove (i);

    return lines;
}

juce::String textFromList (const juce::StringArray& list)
{
    juce::StringArray kept;

    for (const auto& element : list)
        if (! element.containsAnyOf ("\r\n"))
            kept.add (element);

    return kept.joinIntoString ("\n");
}

// Reads the list as another plug-in process may just have saved it, changes it and
// saves, all under the settings locks, so no process drops another's entry.
template <typename Change>
void changePresetList (const juce::String& settingsKey, Change&& change)
{
    tarn::settings::changeSettings ([&] (juce::PropertiesFile& file)
    {
        auto list = listFromText (file.getValue (settingsKey));

        // The change's return value decides whether anything is stored; false leaves the settings
        // value untouched.
        if (change (list))
            file.setValue (settingsKey, textFromList (list));
    });
}
} // namespace

juce::String presetKey (bool user, const juce::String& name)
{
    // The prefix keeps a factory preset and a user preset of the same name apart.
    return (user ? "U:" : "F:") + name;
}

juce::StringArray readPresetList (const juce::String& settingsKey)
{
    // Fresh from disk: a list read here is often changed and written back whole.
    juce::String text;
    tarn::settings::readSettings ([&] (const juce::PropertiesFile& file) { text = file.getValue (settingsKey); });
    return listFromText (text);
}

void writePresetList (const juce::String& settingsKey, const juce::StringArray& list)
{
    tarn::settings::storeValue (settingsKey, textFromList (list));
}

juce::StringArray favouritePresetList()
{
    return readPresetList (tarn::settings::keys::favourites);
}

void setFavourites (const juce::StringArray& keys)
{
    juce::StringArray kept;

    // Empty keys are dropped, and a repeated key keeps its first position.
    for (const auto& key : keys)
        if (key.isNotEmpty())
            kept.addIfNotAlreadyThere (key);

    writePresetList (tarn::settings::keys::favourites, kept);
}

juce::StringArray recentPresetList()
{
    return readPresetList (tarn::settings::keys::recentPresets);
}

void pushRecentPreset (bool user, const juce::String& name)
{
    const auto key = presetKey (user, name);

    changePresetList (tarn::settings::keys::recentPresets, [&] (juce::StringArray& list)
    {
        // An entry already listed is removed first, so the key appears once and moves to the
        // front. With 10 entries and a new key the list reaches 11, and the oldest is cut from the
        // end.
        list.removeString (key);
        list.insert (0, key);

        while (list.size() > maxRecent)
            list.remove (list.size() - 1);

        return true;
    });
}

juce::StringArray hiddenPresetList()
{
    return readPresetList (tarn::settings::keys::hiddenPresets);
}

void setPresetHidden (const juce::String& factoryName, bool hide)
{
    // "Init" and names that are not factory presets are never added or removed.
    if (factoryName == "Init" || factoryPresetIndex (factoryName) < 0)
        return;

    changePresetList (tarn::settings::keys::hiddenPresets, [&] (juce::StringArray& list)
    {
        if (hide)
            list.addIfNotAlreadyThere (factoryName);
        else
            list.removeString (factoryName);

        return true;
    });
}

void renameInPresetList (const juce::String& settingsKey, const juce::String& oldKey, const juce::String& newKey)
{
    changePresetList (settingsKey, [&] (juce::StringArray& list)
    {
        const auto index = list.indexOf (oldKey);

        if (index < 0)
            return false;

        // A new key that is empty or already listed removes the old entry instead of making a
        // duplicate. Deletion relies on this by passing an empty key.
        if (newKey.isNotEmpty() && ! list.contains (newKey))
            list.set (index, newKey);
        else
            list.remove (index);

        return true;
    });
}

bool showHiddenPresetsSetting()
{
    return tarn::settings::readFlag (tarn::settings::keys::showHiddenPresets, false);
}

void setShowHiddenPresets (bool show)
{
    tarn::settings::storeFlag (tarn::settings::keys::showHiddenPresets, show);
}
} // namespace vandrel
