#include "SolvanePanel.h"

#include "processor/ParameterText.h"
#include "uikit/Fonts.h"
#include "uikit/KeyboardTarget.h"

// The value entry box: typed text goes through the parameters' own reading of text.
namespace vandrel::ui
{
void SolvanePanel::showValueEditor (const juce::String& parameterId)
{
    const auto found = std::find_if (controls.begin(), controls.end(), [&] (const auto& control)
                                     { return control->parameter != nullptr && control->parameter->getParameterID() == parameterId; });

    if (found == controls.end())
        return;

    auto& control = **found;
    auto* parameter = control.parameter;

    valueEditor.reset();
    valueEditor = std::make_unique<juce::TextEditor>();
    auto& box = *valueEditor;
    box.setFont (tarn::fontFor (tarn::typeface::condensedSemiBold, 14.0f, 0.04f));
    box.setJustification (juce::Justification::centred);
    box.setText (parameter->getCurrentValueAsText(), false);
    box.selectAll();

    const auto bounds = control.getBounds();
    box.setBounds (bounds.getX() + bounds.getWidth() / 2 - 40, bounds.getY() + bounds.getHeight() / 2 - 11, 80, 22);

    box.onReturnKey = [this, parameter] { applyValueEditorText (*parameter); };
    box.onEscapeKey = [this] { closeValueEditorLater(); };
    box.onFocusLost = [this] { closeValueEditorIfFocusMoved(); };
    addAndMakeVisible (box);
    tarn::takeKeyboard (box);
}

void SolvanePanel::applyValueEditorText (juce::RangedAudioParameter& parameter)
{
    if (valueEditor == nullptr)
        return;

    // Text that names no value (blanks, a typing error) leaves the parameter as it is.
    if (const auto value = solvane::valueForText (parameter, valueEditor->getText()))
    {
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, *value));
        parameter.endChangeGesture();
        repaint();
    }

    closeValueEditorLater();
}

void SolvanePanel::closeValueEditorLater()
{
    // Never deleted inside its own key or focus handler, and a close posted for one box must
    // not close a newer one: the close names the box it was posted for.
    juce::Component::SafePointer<SolvanePanel> safePanel (this);
    juce::Component::SafePointer<juce::TextEditor> box (valueEditor.get());

    juce::MessageManager::callAsync ([safePanel, box]
    {
        if (safePanel != nullptr && box != nullptr && safePanel->valueEditor.get() == box.getComponent())
            safePanel->valueEditor.reset();
    });
}

void SolvanePanel::closeValueEditorIfFocusMoved()
{
    // Closed when another of our components keeps the keyboard, not when the window loses it
    // or passes it round and back: a host may take its window's focus on the very click that
    // opened the box, and the window's focus coming back lands on the editor first.
    juce::Component::SafePointer<SolvanePanel> safePanel (this);
    juce::Component::SafePointer<juce::TextEditor> box (valueEditor.get());

    juce::MessageManager::callAsync ([safePanel, box]
    {
        if (safePanel == nullptr || box == nullptr || safePanel->valueEditor.get() != box.getComponent())
            return;

        const auto* focused = juce::Component::getCurrentlyFocusedComponent();

        if (focused != nullptr && focused != box.getComponent() && ! box->isParentOf (focused))
            safePanel->valueEditor.reset();
    });
}

void SolvanePanel::pressedOnPanel (const juce::MouseEvent& e)
{
    // A press on a component that takes no keyboard focus moves none, so the box would never
    // hear of it: every press on the panel outside the box closes it, without a change.
    if (valueEditor == nullptr || e.eventComponent == valueEditor.get()
        || valueEditor->isParentOf (e.eventComponent))
        return;

    closeValueEditorLater();
}
} // namespace vandrel::ui
