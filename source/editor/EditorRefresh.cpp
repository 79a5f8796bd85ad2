#include "SolvaneEditor.h"

#include "compat/WindowViewable.h"
#include "uikit/MenuOrigin.h"
#include "uikit/PressedTipWindow.h"
#include "framework/SettingsValues.h"
#include "processor/SolvaneProcessor.h"

#include <algorithm>

namespace
{
constexpr int tooltipDelayMs = 700;

// Every eighth 33 ms tick, about four times a second, the bar catches up with changes that
// sent no message (a badge set by a check in another window).
constexpr int ticksPerLabelRefresh = 8;

// About every 130 ms, while a menu, tooltip or value box is open, the editor checks that the
// host still shows its window.
constexpr int ticksPerShownCheck = 4;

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

    if (ticks % ticksPerShownCheck == 0)
        closePopupsWhenHidden();
}

void SolvaneEditor::closePopupsWhenHidden()
{
    // Menus and tooltips are windows of their own: a host that hides the plug-in's window
    // (Carla does on Escape, by unmapping its own window around ours) would leave them on
    // screen over nothing. The value box goes with them, as a menu does, and so does a
    // control's hover: JUCE hears of no pointer leaving a window its host hid, and the
    // control's read-out would still show when the window comes back.
    const auto tipShown = tooltipWindow != nullptr && tooltipWindow->isVisible();
    const auto menuOpen = tarn::isMenuOpenFrom (*this);
    const auto valueBoxOpen = panel.getValueEditor() != nullptr;
    const auto hovered = std::any_of (panel.getControls().begin(), panel.getControls().end(),
                                      [] (const auto& control) { return control->hover; });

    if (! (tipShown || menuOpen || valueBoxOpen || hovered) || (isShowing() && tarn::compat::isWindowViewable (*this)))
        return;

    // The pointer leaves, as far as JUCE knows: the hovered control hears its exit.
    if (auto* peer = hovered ? getPeer() : nullptr)
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { -100000.0f, -100000.0f },
                                juce::ModifierKeys::currentModifiers.withoutMouseButtons(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());

    if (menuOpen)
        juce::PopupMenu::dismissAllActiveMenus();

    if (tooltipWindow != nullptr)
        tooltipWindow->hideTip();

    if (valueBoxOpen)
        panel.dismissValueEditor();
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
        tooltipWindow = std::make_unique<tarn::PressedTipWindow> (this, tooltipDelayMs);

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
