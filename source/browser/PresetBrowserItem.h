#pragma once

#include "framework/PresetCatalogue.h"

#include <vector>

namespace tarn
{
// One row of the preset browser, made from a catalogue entry. The browser view names it
// PresetBrowser::Item; it is a plain value the browser keeps copies of.
struct PresetBrowserItem
{
    bool user = false;
    int index = 0;
    juce::String name, category, description;
    juce::StringArray tags;
    bool hidden = false;
    int quickIndex = -1;
    juce::String summary;
    juce::String voice;

    // "U:" + name for a user preset, "F:" + name for a factory preset.
    juce::String key() const;

    // True when every token occurs, ignoring case, in the name, the category, the
    // description or the tags joined with spaces. No tokens match every row.
    bool matches (const juce::StringArray& tokens) const;
};

// One row per entry, in order, with its summary and voice chip.
std::vector<PresetBrowserItem> toBrowserItems (const std::vector<vandrel::PresetCatalogueEntry>& entries);
} // namespace tarn
