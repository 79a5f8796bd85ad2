#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn
{
// Popup menus live in desktop windows of their own and JUCE can only close all of them at
// once. This remembers which window the open menu came from, so that one plug-in window does
// not close another one's menu. Message thread only.

// Call right after showMenuAsync, with a component of the window the menu was opened from.
void noteMenuOpenedFrom (const juce::Component& origin);

// Whether the menu last noted is still open and was opened from this window.
bool isMenuOpenFrom (const juce::Component& window);
} // namespace tarn
