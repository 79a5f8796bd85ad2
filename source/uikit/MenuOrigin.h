#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tarn
{
// Popup menus live in desktop windows of their own and JUCE can only close all of them at
// once. This remembers which window the open menu came from, so that one plug-in window does
// not close another one's menu. Message thread only.

// Shows a menu from the window of the options' target component (which it needs), notes that
// window, and calls onClosed (if any) with JUCE's result once the menu has closed.
// A click on an entry gives the X input focus to the menu's own window, and when that window
// goes the focus falls to the screen's root; a window manager then gives it to none of ours.
// So once an entry has been chosen, however it was chosen, the window and the component that
// had the keyboard when the menu opened have it again (tarn::takeKeyboard), before the entry's
// own action runs (which may give it elsewhere, to a card it opens). A menu dismissed without
// a choice leaves the keyboard where the user put it (a click elsewhere goes on to its window).
void showMenuFrom (juce::PopupMenu menu, const juce::PopupMenu::Options& options, std::function<void (int)> onClosed = {});

// Whether the menu last shown is still open and was shown from this window.
bool isMenuOpenFrom (const juce::Component& window);
} // namespace tarn
