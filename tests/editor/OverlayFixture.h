#pragma once

// An editor on fresh settings and a fresh presets folder, with what the overlay and preset
// dialog tests look at: the open card, the metadata plate, the alert windows, audio blocks.
#include "EditorFixture.h"

#include "ModalAlerts.h"
#include "XErrors.h"
#include "browser/AboutCard.h"
#include "browser/PresetBrowser.h"
#include "browser/PresetMetaPlate.h"
#include "browser/QuickStartPanel.h"
#include "framework/PresetStore.h"
#include "framework/Settings.h"

#include <functional>

// The editor's private hooks for results that arrive from the update check.
struct SolvaneEditorTestAccess
{
    static void showUpdateFound (SolvaneEditor& e, const tarn::online::UpdateInfo& info) { e.showUpdateFound (info); }
    static void showUpdateMessage (SolvaneEditor& e, const juce::String& text) { e.showUpdateMessage (text); }
    static bool checkNow (SolvaneEditor& e) { return e.editorLink.checkNow(); }
    static bool hasPendingResult (const SolvaneEditor& e) { return e.pendingResult != nullptr; }

    static void setPendingResult (SolvaneEditor& e, std::function<void (const juce::String&)> done)
    {
        e.pendingResult = std::move (done);
    }
};

namespace solvane::test
{
class OverlayFixture : public EditorFixture
{
public:
    OverlayFixture()
    {
        ignoreXErrors();
        tarn::settings::setSettingsOverride ({});
        tarn::settings::settingsFolder().deleteRecursively();
        useTestSettings();
        vandrel::presetsFolder().createDirectory();
    }

    void TearDown() override
    {
        dismissAllAlerts();
        EditorFixture::TearDown();
    }

    static void settle (int milliseconds = 60) { runMessageLoop (milliseconds); }

    // The open browser's search field; null when no browser is open.
    juce::TextEditor* searchField() const
    {
        if (auto* browser = editor->getPresetBrowser())
            for (auto* child : browser->getChildren())
                if (auto* field = dynamic_cast<juce::TextEditor*> (child))
                    return field;

        return nullptr;
    }

    // Opens one of the cards by its name: "about", "quick start" or "browser".
    void openCard (const juce::String& card)
    {
        if (card == "about")
            editor->showAbout();
        else if (card == "quick start")
            editor->showQuickStart (true);
        else
            editor->showPresetBrowser (true);
    }

    // Runs the message loop until the condition holds, for at most the time given; the
    // condition is asked once per round (it may be an action that succeeds once).
    template <typename Condition>
    static bool settleUntil (Condition&& condition, int milliseconds = 5000)
    {
        for (int waited = 0; waited < milliseconds; waited += 20)
        {
            if (condition())
                return true;

            runMessageLoop (20);
        }

        return false;
    }

    tarn::PresetMetaPlate* plate() const
    {
        for (auto* child : editor->getView().getChildren())
            if (auto* found = dynamic_cast<tarn::PresetMetaPlate*> (child))
                return found;

        return nullptr;
    }

    // The message of the alert on top (JUCE keeps it in the description, after the title).
    static juce::String alertMessage()
    {
        auto* alert = topAlert();
        return alert == nullptr ? juce::String()
                                : alert->getDescription().fromFirstOccurrenceOf (alert->getName() + ". ", false, false);
    }

    // Audio running as a host runs it: preset changes then wait for the click-free switch.
    void runAudioBlock()
    {
        if (! prepared)
        {
            processor.prepareToPlay (48000.0, 480);
            prepared = true;
        }

        juce::AudioBuffer<float> buffer (2, 480);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    bool prepared = false;
};
} // namespace solvane::test
