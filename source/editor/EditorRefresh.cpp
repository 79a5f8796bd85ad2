#include "SolvaneEditor.h"

#include "framework/SettingsValues.h"
#include "processor/SolvaneProcessor.h"

namespace
{
constexpr int tooltipDelayMs = 700;

// Every eighth 33 ms tick, about four times a second, the bar catches up with changes that
// sent no message (a badge set by a check in another window).
constexpr int ticksPerLabelRefresh = 8;

juce::String bankTag (int bank)
{
    switch (bank)
    {
        case 1: return "USER";
        case 2: return "FILE";
        default: return "FACTORY";
    }
}
} // namespace

void SolvaneEditor::updatePresetLabel()
{
    const auto& platform = solvaneProcessor.platform;
    const auto identity = platform.currentIdentity();

    topBar.setPreset (identity.name, bankTag (identity.bank));
    topBar.setUndoRedoEnabled (platform.canUndo(), platform.canRedo());
    topBar.setSlot (identity.slot, platform.copyLabel());
    topBar.setBadge (tarn::online::computeStatusBadge());
}

void SolvaneEditor::pushMidiLabels()
{
    const auto& midiLearn = solvaneProcessor.platform.midiLearn;
    panel.setMidiLabels (midiLearn.armedParameterId(), midiLearn.mappings());
}

void SolvaneEditor::timerCallback()
{
    ++ticks;

    // A click or key that JUCE has read off the X connection but not handled yet acts now,
    // not whenever the next event happens to arrive.
    queuedWindowEvents.handle();

    // The learn highlight pulses while a parameter waits for its controller.
    if (solvaneProcessor.platform.midiLearn.armedParameterId().isNotEmpty())
        panel.repaint();

    if (ticks % ticksPerLabelRefresh == 0)
        updatePresetLabel();
}

void SolvaneEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto& platform = solvaneProcessor.platform;

    if (source == &platform.midiLearn.broadcaster)
    {
        pushMidiLabels();
        return;
    }

    updatePresetLabel();
}

void SolvaneEditor::setTooltipWindow (const bool on)
{
    if (on && tooltipWindow == nullptr)
    {
        tooltipWindow = std::make_unique<juce::TooltipWindow> (this, tooltipDelayMs);

        if (&tooltipWindow->getLookAndFeel() != &tooltipLook)
            tooltipWindow->setLookAndFeel (&tooltipLook);

        tooltipWindow->setAlwaysOnTop (true);
    }
    else if (! on && tooltipWindow != nullptr)
    {
        tooltipWindow->setLookAndFeel (nullptr);
        tooltipWindow.reset();
    }
}

void SolvaneEditor::setTooltipsEnabled (const bool on)
{
    tarn::settings::setTooltips (on);
    setTooltipWindow (on);
}
