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
};

// One row per entry, in order, with its summary and voice chip.
std::vector<PresetBrowserItem> toBrowserItems (const std::vector<vandrel::PresetCatalogueEntry>& entries);
} // namespace tarn
