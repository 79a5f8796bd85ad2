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
// does, later ones only while "Show at start-up" is on. It only reads: the editor marks the
// first opening as done once the card is really on screen, since a host may make a window
// and drop it unseen before the one the user sees.
bool quickStartDueAtOpening();
} // namespace vandrel::ui
