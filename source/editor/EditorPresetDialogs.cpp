#include "SolvaneEditor.h"

// The preset dialogs: quick save, save as with the replace question, edit metadata, and
// preset files anywhere on disk. Until they are built here, their keys open nothing.

void SolvaneEditor::saveCurrentPreset() {}

void SolvaneEditor::showSaveAs() {}

void SolvaneEditor::saveAsWith (const juce::String&, const juce::String&, const juce::StringArray&,
                                const juce::String&, bool)
{
}

void SolvaneEditor::showEditMeta (const juce::String&) {}

void SolvaneEditor::loadPresetFile() {}

void SolvaneEditor::savePresetFile() {}
