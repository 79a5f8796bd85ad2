#pragma once

#include "PresetBrowser.h"

class SolvaneProcessor;

namespace vandrel::ui
{
// The browser's callbacks for one processor: rows from its preset catalogue, the favourite,
// recent and hidden lists, and rename, delete and show-in-folder through its Platform.
// A rename or delete that fails says why through tell (the editor's message box), and a folder
// that could not be shown says where it is; tell may come seconds later.
// load, editMeta, saveAs, close, keepOpen and setKeepOpen are the editor's to fill. A fresh
// record for every browser; the processor and tell's target outlive it. Message thread.
tarn::PresetBrowser::Callbacks presetCallbacks (SolvaneProcessor& processor,
                                                std::function<void (const juce::String&)> tell);

// What the editor's message box says when a folder (its name: "presets folder") could not be
// opened in a file manager: where it is, so that it can be found by hand.
juce::String folderNotOpenedText (const juce::String& name, const juce::File& folder);

// The colours of a voice chip: IRON and HOT have their own, anything else is TUBE's.
tarn::PresetBrowser::ChipLook voiceChipLook (const juce::String& voice);
} // namespace vandrel::ui
