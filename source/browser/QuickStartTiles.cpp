/*
 * Turns the fixed list of quick-start picks into panel tiles with their selection, and decides
 * from two stored settings whether the card opens with an editor.
 */
#include "QuickStartTiles.h"

#include "PresetSummary.h"

#include "framework/FactoryPresets.h"
#include "framework/SettingsValues.h"

namespace vandrel::ui
{
namespace
{
juce::String factorySummary (const std::vector<PresetCatalogueEntry>& catalogue, const juce::String& name)
{
    juce::String summary;

    // Only factory entries count. If several share the name, the last one's summary wins; with
    // none, the summary stays empty.
    for (const auto& entry : catalogue)
        if (! entry.user && entry.name == name)
            summary = tarn::presetChipText (entry);

    return summary;
}
} // namespace

QuickStartChoice quickStartTiles (const std::vector<PresetCatalogueEntry>& catalogue,
                                  const juce::String& currentPresetName)
{
    QuickStartChoice choice;

    for (const auto& pick : quickStartPicks())
    {
        if (pick.name == currentPresetName)
            choice.selected = (int) choice.tiles.size();

        choice.tiles.push_back ({ pick.title, pick.description, factorySummary (catalogue, pick.name), pick.name });
    }

    return choice;
}

bool quickStartDueAtOpening()
{
    return ! tarn::settings::getQuickStartShown() || tarn::settings::getQuickStartAtStartup();
}
} // namespace vandrel::ui
