#pragma once

#include "editor/PanelComposition.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace assetgen
{
// One image part of the panel as the layout document places it.
struct Part
{
    juce::String name;
    bool isKnob = false;
    int frames = 1;
    juce::Point<float> centre;
    float radius = 0.0f;
    juce::Rectangle<int> box;
    juce::Rectangle<int> shadowBox;
};

// The needle's scale as the panel reads it, plus the face the art draws behind it.
struct VuScale : vandrel::ui::NeedleScale
{
    juce::Point<float> faceCentre;
    float faceRadius = 62.0f;

    // Needle angle in degrees from vertical for a level, as the panel moves the needle.
    float angleForDb (float db) const { return angleDegrees (db); }
};

// The hand-written layout document, read by the generator so that the art lines up with
// what the panel places over it.
struct Layout
{
    std::vector<Part> parts;
    VuScale vu;
    juce::Rectangle<float> thdBox;
    juce::Rectangle<float> chanBox;
    juce::Rectangle<float> advancedKey;
    juce::Rectangle<float> door;

    // The parsed document itself, for the composition the plug-in shares with the sheets.
    juce::var document;

    const Part* find (const juce::String& name) const;
    std::vector<const Part*> knobs() const;
    std::vector<const Part*> lamps() const;

    // Empty layout (no parts) when the document is missing or not valid.
    static Layout load (const juce::File& document);
};

// Knob pointer angle in degrees (0 up, clockwise positive) for a strip frame.
inline float knobAngleForFrame (int frame, int frames)
{
    return -135.0f + 270.0f * (float) frame / (float) juce::jmax (1, frames - 1);
}

// The strip frame the panel shows for a choice index of a stepped knob.
inline int frameForChoice (int index, int choices, int frames)
{
    return vandrel::ui::knobFrameForValue ((float) index / (float) juce::jmax (1, choices - 1), frames);
}
} // namespace assetgen
