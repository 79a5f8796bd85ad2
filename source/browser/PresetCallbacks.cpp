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

tarn::PresetBrowser::Callbacks presetCallbacks (SolvaneProcessor& processor)
{
    tarn::PresetBrowser::Callbacks callbacks;

    // Read afresh on every call: a refresh shows the files and lists as they are now.
    callbacks.items = [&processor] { return tarn::toBrowserItems (buildPresetCatalogue (processor.parameters)); };
    callbacks.categories = factoryCategories();
    callbacks.hasQuickStart = ! quickStartPicks().empty();
    callbacks.chipTitle = "STAGE";
    callbacks.chipLook = [] (const Item& item) { return voiceChipLook (item.voice); };
    callbacks.favourites = [] { return favouritePresetList(); };
    callbacks.setFavourites = [] (const juce::StringArray& keys) { setFavourites (keys); };

    callbacks.rename = [&processor] (const Item& item, const juce::String& newName)
    {
        return processor.platform.renamePreset (item.name, newName) ? sanitisePresetName (newName) : juce::String();
    };

    // The Platform applies queued switches first, moves the file to the trash and, when it
    // was the current preset, keeps the sound under its name as a file preset; the identity
    // is announced again either way, so an open editor refreshes.
    callbacks.remove = [&processor] (const Item& item) { return processor.platform.deletePreset (item.name); };

    // xdg-open cannot select a file: the presets folder, where every user preset lies, opens.
    callbacks.reveal = [] (const Item&) { tarn::compat::revealInFileManager (presetsFolder()); };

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
