#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace solvane::test
{
// A mouse event at a position of the component, for calling its mouse handlers directly
// (components that are on no desktop get no events of their own).
inline juce::MouseEvent mouseEventAt (juce::Component& target, juce::Point<int> position,
                                      juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier,
                                      int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(), modifiers,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &target, &target, now, position.toFloat(), now, clicks, false };
}
} // namespace solvane::test
