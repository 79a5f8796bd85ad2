/*
 * Builds the merged list a preset browser shows from the factory presets, the user preset files
 * and the hidden and quick-start lists, each read once per build. Each entry's values are resolved
 * against the live parameter store, so every preset parameter gets a value clamped to its range,
 * whatever the preset itself stored.
 */
#include "PresetCatalogue.h"

#include "FactoryPresets.h"
#include "PresetLists.h"
#include "PresetStore.h"
#include "PresetValues.h"

namespace vandrel
{
float PresetCatalogueEntry::value (const juce::String& parameterId, float fallback) const
{
    // An empty ID goes straight to the fallback. Entries built here hold doubles, because
    // resolvedPresetValues stores each value as a double.
    if (parameterId.isEmpty())
        return fallback;

    if (const auto* stored = values.getVarPointer (parameterId))
        return (float) (double) *stored;

    return fallback;
}

std::vector<PresetCatalogueEntry> buildPresetCatalogue (juce::AudioProcessorValueTreeState& store)
{
    const auto hiddenList = hiddenPresetList();
    const auto showHidden = showHiddenPresetsSetting();
    const auto& picks = quickStartPicks();
    const auto& presets = factoryPresets();

    std::vector<PresetCatalogueEntry> entries;

    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto& preset = presets[i];
        const auto hidden = hiddenList.contains (preset.name);

        if (hidden && ! showHidden)
            continue;

        int quickIndex = -1;

        // The first pick with the same name wins, because the loop stops once quickIndex turns
        // non-negative. With picks A, B, C, a preset named B gets 1.
        for (size_t p = 0; p < picks.size() && quickIndex < 0; ++p)
            if (picks[p].name == preset.name)
                quickIndex = (int) p;

        entries.push_back ({ false, (int) i, preset.name, preset.category, preset.description, preset.tags,
                             hidden, quickIndex, resolvedPresetValues (store, factoryValueSet (preset)) });
    }

    const auto files = listUserPresetFiles();
    const auto names = userPresetNames (files);

    for (int i = 0; i < files.size(); ++i)
    {
        // A file that goes by an empty name is neither read nor listed. The entry's index is the
        // file's position in the listing, not its position in entries.
        const auto preset = names[i].isEmpty() ? std::nullopt : readPresetFile (files[i]);

        if (! preset.has_value())
            continue;

        entries.push_back ({ true, i, names[i], preset->meta.category,
                             preset->meta.description, preset->meta.tags, false, -1,
                             resolvedPresetValues (store, preset->values) });
    }

    return entries;
}
} // namespace vandrel
