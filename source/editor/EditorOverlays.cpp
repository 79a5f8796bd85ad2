#include "SolvaneEditor.h"

// What the window opens over itself: the preset browser, the quick start and the about card
// in the glass overlay, the main and control menus, the update alert and messages, and the
// preset dialogs. Until those screens exist here, their keys and menu entries open nothing.

void SolvaneEditor::showPresetBrowser (bool) {}

void SolvaneEditor::refreshPresetBrowser() {}

void SolvaneEditor::showMainMenu() {}

void SolvaneEditor::showControlMenu (const juce::String&) {}

void SolvaneEditor::showQuickStart (bool) {}

void SolvaneEditor::showAbout() {}

void SolvaneEditor::badgeClicked() {}

void SolvaneEditor::showMessage (const juce::String&) {}

void SolvaneEditor::openUpdateAlert (const tarn::online::UpdateInfo&) {}

void SolvaneEditor::closeOverlay()
{
    overlay.reset();
}

void SolvaneEditor::saveCurrentPreset() {}

void SolvaneEditor::showSaveAs() {}
