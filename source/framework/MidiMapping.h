#pragma once

#include <juce_core/juce_core.h>

// One learned MIDI controller binding: controller number 0..119 and the parameter it moves.
struct MidiMapping
{
    int cc = -1;
    juce::String paramId;
};
