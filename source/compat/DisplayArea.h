#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace tarn::compat
{
// The user area (the part no panel or dock covers) of the display that holds the component
// while it is showing, else of the primary display; none when the system gives no display
// information. On X11 this is the window manager's work area, the whole screen without one.
std::optional<juce::Rectangle<int>> displayUserArea (const juce::Component& component);
} // namespace tarn::compat
