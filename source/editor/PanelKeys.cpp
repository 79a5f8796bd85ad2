/*
 * The panel's click targets turn mouse input into parameter writes: each press goes to the panel
 * first, then LearnKey runs its callback while ChannelArea moves the drift channel parameter.
 * Every write is its own begin, set and end gesture, and a channel chosen by hand also switches
 * the automatic numbering parameter off.
 */
#include "PanelKeys.h"

#include "SolvanePanel.h"
#include "processor/ParameterIds.h"

#include <cmath>

namespace vandrel::ui
{
namespace
{
// Sets one parameter as one gesture, so that it is one undo step.
void setInGesture (juce::RangedAudioParameter& parameter, float value)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (value);
    parameter.endChangeGesture();
}
} // namespace

LearnKey::LearnKey (SolvanePanel& owner) : panel (owner)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void LearnKey::mouseDown (const juce::MouseEvent& e)
{
    // Sent first, so a press here also closes any open value entry box.
    panel.pressedOnPanel (e);

    if (! e.mods.isRightButtonDown() && onClick != nullptr)
        onClick();
}

ChannelArea::ChannelArea (SolvanePanel& owner, juce::AudioProcessorValueTreeState& store)
    : panel (owner), parameterStore (store)
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

int ChannelArea::currentChannel() const
{
    // A missing parameter reads as channel 1, and so does a NaN or infinite value; 2.6 rounds to
    // 3.
    const auto* raw = parameterStore.getRawParameterValue (solvane::ids::driftChan);
    const auto value = raw != nullptr ? raw->load() : 1.0f;
    return std::isfinite (value) ? juce::roundToInt (value) : 1;
}

void ChannelArea::mouseDown (const juce::MouseEvent& e)
{
    panel.pressedOnPanel (e);
    // Drags are measured from this channel as it was at the press, so the steps do not compound.
    startChannel = currentChannel();
}

// Dragging 20 pixels up gives -20 / 8 = -2, so channel 5 becomes 7; 7 pixels either way changes
// nothing.
void ChannelArea::mouseDrag (const juce::MouseEvent& e)
{
    // The division truncates towards zero, as integer division does.
    setChannel (startChannel - e.getDistanceFromDragStartY() / 8);
}

void ChannelArea::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const auto delta = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;

    if (delta == 0.0f)
        return;

    setChannel (currentChannel() + (delta > 0.0f ? 1 : -1));
}

void ChannelArea::setChannel (int channel)
{
    const auto c = juce::jlimit (1, 32, channel);
    auto* parameter = parameterStore.getParameter (solvane::ids::driftChan);

    // Skipping an unchanged channel keeps drag events that cross no 8-pixel step from adding undo
    // steps.
    if (parameter == nullptr || c == currentChannel())
        return;

    const auto& range = parameter->getNormalisableRange();
    setInGesture (*parameter, parameter->convertTo0to1 (range.snapToLegalValue ((float) c)));

    // A channel chosen by hand ends automatic numbering for this instance.
    auto* automatic = parameterStore.getParameter (solvane::ids::driftAuto);

    if (automatic != nullptr && automatic->getValue() >= 0.5f)
        setInGesture (*automatic, 0.0f);

    if (auto* parent = getParentComponent())
        parent->repaint();
}
} // namespace vandrel::ui
