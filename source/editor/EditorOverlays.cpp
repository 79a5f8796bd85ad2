#include "SolvaneEditor.h"

// What the window opens over itself: the preset browser, the quick start and the about card
// in the glass overlay, the update alert and messages. Until those screens are hosted here,
// their keys open nothing.

void SolvaneEditor::showPresetBrowser (bool) {}

void SolvaneEditor::refreshPresetBrowser() {}

void SolvaneEditor::showQuickStart (bool) {}

void SolvaneEditor::showQuickStartAtOpening() {}

void SolvaneEditor::showAbout() {}

void SolvaneEditor::onCheckNow (std::function<void (const juce::String&)>) {}

void SolvaneEditor::showUpdateFound (const tarn::online::UpdateInfo& info)
{
    openUpdateAlert (info);
}

void SolvaneEditor::showUpdateMessage (const juce::String& text)
{
    showMessage (text);
}

void SolvaneEditor::badgeClicked() {}

void SolvaneEditor::showMessage (const juce::String&) {}

void SolvaneEditor::openUpdateAlert (const tarn::online::UpdateInfo&) {}

void SolvaneEditor::openOverlay (std::unique_ptr<juce::Component>, juce::Point<int>) {}

void SolvaneEditor::closeOverlay()
{
    overlay.reset();
    browser = nullptr;
    aboutCard = nullptr;
    quickStart = nullptr;
    pendingResult = nullptr;
}

void SolvaneEditor::closeLater (std::function<void (SolvaneEditor&)> function)
{
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<SolvaneEditor> (this),
                                      function = std::move (function)]
                                     {
                                         if (safe != nullptr && function)
                                             function (*safe);
                                     });
}

// The main menu opens nothing until it is built.
void SolvaneEditor::showMainMenu() {}
