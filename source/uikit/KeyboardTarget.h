#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn
{
// Gives a component the keyboard: the window's input focus where the host lets a plug-in
// have it, and JUCE's focus inside. Some hosts keep the input focus on a window of their own,
// and keys reach ours only because the pointer is over it; JUCE then gives none of our
// components its focus. So the component is also remembered as the one that wants the keys,
// and the window passes on to it what reaches it (wantedKeyboardComponent). When a host gives
// the window's focus back, JUCE hands its own to whatever had it before the last click: the
// component asks again for most of a second, and a key that reaches another component of ours
// meanwhile goes to it. A component given the keyboard before its window is on the screen asks
// when the window gets there. Message thread only.
void takeKeyboard (juce::Component& component);

// The component last given the keyboard, while it is on screen; null otherwise. One for the
// process: the user types into one window at a time.
juce::Component* wantedKeyboardComponent();
// Gives the keyboard back once a dialog opened over `owner` (a message box, question or file
// dialog) has gone, on a later message: to the component last given it when that lies in
// owner's window, else to owner. Window managers give the focus elsewhere when a dialog's
// window goes (to another window, or to none). Nothing when owner has gone or another dialog
// is open by then.
void returnKeyboardAfterDialog (juce::Component* owner);

// Offers a key as JUCE does with the focus on `from`: to it, then to each of its parents, up to
// but not including `stopAt` (null: all the way up). True when one of them used it.
bool passKey (const juce::KeyPress& key, juce::Component& from, const juce::Component* stopAt);
} // namespace tarn
