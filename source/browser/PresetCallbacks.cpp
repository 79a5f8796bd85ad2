#include "PresetCallbacks.h"

#include "compat/DesktopOpen.h"
#include "framework/FactoryPresets.h"
#include "framework/PresetLists.h"
#include "framework/PresetStore.h"
#include "processor/SolvaneProcessor.h"
#include "uikit/Palette.h"

namespace vandrel::ui
{
using Item = tarn::PresetBrowser::Item;

tarn::PresetBrowser::ChipLook voiceChipLook (const juce::String& voice)
{
    namespace palette = tarn::palette;

    if (voice == "IRON")
        return { palette::tan, palette::espresso };

    if (voice == "HOT")
        return { palette::signalRed, palette::ivory };

    return { palette::orange, palette::espresso };
}

juce::String folderNotOpenedText (const juce::String& name, const juce::File& folder)
{
    return "The " + name + " could not be opened. It is here:\n" + folder.getFullPathName();
}

namespace
{
// Asked after a rename has failed: what stood in its way, else the file itself.
juce::String renameFailureText (const juce::String& oldName, const juce::String& newName)
{
    switch (renameProblem (oldName, newName))
    {
        case RenameProblem::nameEmpty:
            return "Please give the preset a name a file can have.";

        case RenameProblem::presetMissing:
            return "The preset file could not be found.";

        case RenameProblem::nameTaken:
            return "The preset could not be renamed: a preset named \"" + sanitisePresetName (newName) + "\" exists.";

        case RenameProblem::none:
            break;
    }

    return "The preset file could not be renamed.";
}
} // namespace

tarn::PresetBrowser::Callbacks presetCallbacks (SolvaneProcessor& processor,
                                                std::function<void (const juce::String&)> tell)
{
    const auto say = [tell = std::move (tell)] (const juce::String& text)
    {
        if (tell)
            tell (text);
    };

    tarn::PresetBrowser::Callbacks callbacks;

    // Read afresh on every call: a refresh shows the files and lists as they are now.
    callbacks.items = [&processor] { return tarn::toBrowserItems (buildPresetCatalogue (processor.parameters)); };
    callbacks.categories = factoryCategories();
    callbacks.hasQuickStart = ! quickStartPicks().empty();
    callbacks.chipTitle = "STAGE";
    callbacks.chipLook = [] (const Item& item) { return voiceChipLook (item.voice); };
    callbacks.favourites = [] { return favouritePresetList(); };
    callbacks.setFavourites = [] (const juce::StringArray& keys) { setFavourites (keys); };

    callbacks.rename = [&processor, say] (const Item& item, const juce::String& newName)
    {
        if (processor.platform.renamePreset (item.name, newName))
            return sanitisePresetName (newName);

        say (renameFailureText (item.name, newName));
        return juce::String();
    };

    // The Platform applies queued switches first, moves the file to the trash and, when it
    // was the current preset, keeps the sound under its name as a file preset; the identity
    // is announced again either way, so an open editor refreshes.
    callbacks.remove = [&processor, say] (const Item& item)
    {
        if (processor.platform.deletePreset (item.name))
            return true;

        say (presetFileFor (item.name).existsAsFile() ? "The preset file could not be deleted."
                                                      : "The preset file could not be found.");
        return false;
    };

    // xdg-open cannot select a file: the presets folder, where every user preset lies, opens.
    callbacks.reveal = [say] (const Item&)
    {
        const auto folder = presetsFolder();
        tarn::compat::revealInFileManager (folder, [say, folder] { say (folderNotOpenedText ("presets folder", folder)); });
    };

    callbacks.currentKey = [&processor]
    {
        const auto identity = processor.platform.currentIdentity();

        if (identity.bank == 2)
            return juce::String();

        return presetKey (identity.bank == 1, identity.name);
    };

    callbacks.setHidden = [] (const Item& item, bool hide) { setPresetHidden (item.name, hide); };
    callbacks.recent = [] { return recentPresetList(); };
    return callbacks;
}
} // namespace vandrel::ui
