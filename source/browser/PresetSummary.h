#pragma once

#include "framework/PresetCatalogue.h"

namespace tarn
{
// The nine chip labels: characters I, II, III; EQ bands LOW, MID, HIGH; voices TUBE,
// IRON, HOT.
const juce::StringArray& presetChipLabels();

// The voice chip of a preset: TUBE, IRON or HOT.
juce::String presetVoiceLabel (const vandrel::PresetCatalogueEntry& entry);

// "+" before a positive value; one decimal unless the value is within 0.01 of a whole
// number, which is then shown whole (2.996 shows as 3).
juce::String signedValueText (double value);

// Hertz below 1000, else kilohertz with a "k" (1600 gives 1.6k, 12000 gives 12k).
juce::String frequencyText (double hertz);

// One line saying what the preset does to the sound, tokens joined by " · "; never empty.
juce::String presetChipText (const vandrel::PresetCatalogueEntry& entry);
} // namespace tarn
