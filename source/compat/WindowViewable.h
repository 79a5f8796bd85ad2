#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn::compat
{
// Whether the window system shows the component's window: its own window and every window
// around it mapped. A host can hide a plug-in's window by unmapping its own window around
// it, which JUCE never hears of; the plug-in's window then still counts as showing. True
// when it cannot tell (no window system call to ask). Message thread only; one round trip
// to the X server.
bool isWindowViewable (const juce::Component& component);
} // namespace tarn::compat
