/*
 * Turns input on one panel control into parameter changes that notify the host, each inside begin
 * and end change gestures. mouseDown opens a gesture that mouseUp closes, while double-click,
 * Alt-click and wheel edits wrap their own. Every value write also repaints the owning panel. A
 * null parameter makes presses, drags and wheel steps do nothing.
 */
#include "SolvanePanel.h"

#include <cmath>

namespace vandrel::ui
{
namespace
{
// A 200-pixel knob drag sweeps the full 0..1 range, or 1000 pixels with Shift. Wheel steps are 2 %
// and 0.4 % of the range.
constexpr float pixelsPerSweep = 200.0f;
constexpr float finePixelsPerSweep = 1000.0f;
constexpr float wheelStep = 0.02f;
constexpr float fineWheelStep = 0.004f;
// Writes closer than this to the current value are dropped, so drag events that do not move the
// value send nothing to the host.
constexpr float unchanged = 1.0e-7f;
} // namespace

SolvanePanel::Control::Control (SolvanePanel& owner, juce::RangedAudioParameter* parameterToUse, int controlKind,
                                const juce::String& part, int choiceIndex)
    : panel (owner), parameter (parameterToUse), kind (controlKind), partName (part), index (choiceIndex)
{
    // Only choice parameters get a count. The wheel then moves a whole choice at a time instead of
    // taking fine steps.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
        numChoices = choice->choices.size();

    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

float SolvanePanel::Control::value() const
{
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

int SolvanePanel::Control::currentIndex() const
{
    if (parameter == nullptr)
        return 0;

    const auto& range = parameter->getNormalisableRange();
    // The value is mapped into the plain range and snapped, so a switch reads as its integer
    // position even when the stored value sits between steps.
    const auto plain = parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue()));
    return juce::roundToInt (range.snapToLegalValue (plain));
}

bool SolvanePanel::Control::isLit() const
{
    if (parameter == nullptr)
        return false;

    switch (kind)
    {
        case toggleKind:         return value() >= 0.5f;
        case switchPositionKind: return currentIndex() == index;
        // For the power lamp, the lamp is lit while its parameter is below 0.5; the table ties
        // this to bypass, so it is lit while not bypassed.
        case powerKind:          return value() < 0.5f;
        default:                 return false;
    }
}

void SolvanePanel::Control::setValue (float newValue)
{
    if (parameter != nullptr && std::abs (newValue - parameter->getValue()) > unchanged)
        parameter->setValueNotifyingHost (newValue);

    panel.repaint();
}

void SolvanePanel::Control::setInOneGesture (float newValue)
{
    // The caller must give a non-null parameter; the double-click, Alt-click and wheel paths each
    // check before calling.
    parameter->beginChangeGesture();
    setValue (newValue);
    parameter->endChangeGesture();
}

void SolvanePanel::Control::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    panel.repaint();
}

void SolvanePanel::Control::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    panel.repaint();
}

void SolvanePanel::Control::mouseDown (const juce::MouseEvent& e)
{
    // The panel sees every press first, even on a control that has no parameter.
    panel.pressedOnPanel (e);

    if (parameter == nullptr)
        return;

    if (e.mods.isRightButtonDown())
    {
        if (panel.onControlMenu != nullptr)
            panel.onControlMenu (parameter->getParameterID());

        return;
    }

    if (kind == knobKind && e.mods.isCommandDown())
    {
        panel.showValueEditor (parameter->getParameterID());
        return;
    }

    if (kind == knobKind && e.mods.isAltDown())
    {
        setInOneGesture (parameter->getDefaultValue());
        return;
    }

    // Toggles and power flip at once, and a switch position jumps to its own choice. A knob only
    // records startValue here, for mouseDrag to use.
    parameter->beginChangeGesture();
    dragging = true;
    startValue = parameter->getValue();

    if (kind == toggleKind || kind == powerKind)
        setValue (startValue >= 0.5f ? 0.0f : 1.0f);
    else if (kind == switchPositionKind)
        setValue (parameter->convertTo0to1 ((float) index));
}

void SolvanePanel::Control::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || kind != knobKind)
        return;

    moved = true;
    const auto dy = (float) e.getDistanceFromDragStartY();
    const auto sweep = e.mods.isShiftDown() ? finePixelsPerSweep : pixelsPerSweep;
    // Measured from the drag's start rather than per event, with upward motion raising the value:
    // from 0.5, 50 pixels up gives 0.75.
    setValue (juce::jlimit (0.0f, 1.0f, startValue - dy / sweep));
}

void SolvanePanel::Control::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;

    parameter->endChangeGesture();
    dragging = false;
    moved = false;
    panel.repaint();
}

void SolvanePanel::Control::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (parameter == nullptr || kind != knobKind || e.mods.isRightButtonDown())
        return;

    setInOneGesture (parameter->getDefaultValue());
}

void SolvanePanel::Control::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (parameter == nullptr || kind != knobKind)
        return;

    // A horizontal wheel counts only when there is no vertical motion. Only the sign matters,
    // since a single step is taken per event.
    auto delta = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;

    if (wheel.isReversed)
        delta = -delta;

    if (delta == 0.0f)
        return;

    float target;

    if (numChoices >= 2)
    {
        const auto next = juce::jlimit (0, numChoices - 1, currentIndex() + (delta > 0.0f ? 1 : -1));
        target = parameter->convertTo0to1 (parameter->getNormalisableRange().snapToLegalValue ((float) next));
    }
    else
    {
        const auto step = e.mods.isShiftDown() ? fineWheelStep : wheelStep;
        target = juce::jlimit (0.0f, 1.0f, parameter->getValue() + (delta > 0.0f ? step : -step));
    }

    setInOneGesture (target);
}

bool SolvanePanel::Control::hitTest (int x, int y)
{
    // Other kinds answer anywhere in their rectangle. A knob answers only inside a circle of half
    // its width, centred on the component.
    if (kind != knobKind)
        return true;

    const auto radius = (float) getWidth() * 0.5f;
    const auto dx = (float) x - radius;
    const auto dy = (float) y - (float) getHeight() * 0.5f;
    return dx * dx + dy * dy <= radius * radius;
}
} // namespace vandrel::ui
