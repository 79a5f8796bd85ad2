#pragma once

#include "PresetBrowser.h"

class SolvaneProcessor;

namespace vandrel::ui
{
// The browser's callbacks for one processor: rows from its preset catalogue, the favourite,
// recent and hidden lists, and rename, delete and show-in-folder through its Platform.
// load, editMeta, saveAs, close, keepOpen and setKeepOpen are the editor's to fill. A fresh
// record for every browser; the processor outlives it. Message thread.
tarn::PresetBrowser::Callbacks presetCallbacks (SolvaneProcessor& processor);

// The colours of a voice chip: IRON and HOT have their own, anything else is TUBE's.
tarn::PresetBrowser::ChipLook voiceChipLook (const juce::String& voice);
} // namespace vandrel::ui
