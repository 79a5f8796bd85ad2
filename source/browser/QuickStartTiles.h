#pragma once

#include "QuickStartPanel.h"

#include "framework/PresetCatalogue.h"

#include <vector>

namespace vandrel::ui
{
// The quick start's tiles and the tile to select first.
struct QuickStartChoice
{
    std::vector<QuickStartPanel::Tile> tiles;
    int selected = 0;
};

// One tile per quick-start pick, in pick order, with the summary of that factory preset in
// the catalogue; the tile of the current preset is selected (case-sensitive name, any
// bank), else the first.
QuickStartChoice quickStartTiles (const std::vector<PresetCatalogueEntry>& catalogue,
                                  const juce::String& currentPresetName);

// Whether an editor opening now shows the quick start: the first opening for this user
// does (and is marked as done, so only once), later ones only while "Show at start-up" is
// on. Read and marked in one step of the settings file, so two plug-in processes opening
// together show it once.
bool quickStartDueAtOpening();
} // namespace vandrel::ui
