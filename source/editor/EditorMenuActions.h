#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

class MidiLearn;
class SolvaneEditor;

// The building blocks of the editor's menus. JUCE runs a chosen entry's action after the
// menu has gone, when the window may have closed: whatever needs the editor goes through
// act; parameter changes need only the parameter, which lives as long as the processor.

// A menu action that runs the function with the editor while the editor exists, and does
// nothing once it is gone.
std::function<void()> act (SolvaneEditor& editor, std::function<void (SolvaneEditor&)> function);

// The same for a change of the editor's MIDI learn (arm, cancel, forget, clear).
std::function<void()> actOnMidiLearn (SolvaneEditor& editor, std::function<void (MidiLearn&)> function);

namespace vandrel::ui
{
// Sets a normalised value as one gesture, as a user's move of the control would.
void setParameterAsGesture (juce::RangedAudioParameter& parameter, float normalisedValue);

// Actions that choose a choice by index, set a normalised value, or flip a switch from the
// state it had when the menu was built.
std::function<void()> chooseAction (juce::RangedAudioParameter& parameter, int index);
std::function<void()> setValueAction (juce::RangedAudioParameter& parameter, float normalisedValue);
std::function<void()> flipAction (juce::RangedAudioParameter& parameter);
} // namespace vandrel::ui
