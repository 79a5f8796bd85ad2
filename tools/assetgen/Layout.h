#pragma once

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

struct VuScale
{
    juce::Point<float> pivot;
    float length = 60.0f;
    float minDb = -20.0f;
    float spanDb = 23.0f;
    float startDeg = -46.0f;
    float spanDeg = 92.0f;
    float exponent = 0.75f;
    juce::Point<float> faceCentre;
    float faceRadius = 62.0f;

    // Needle angle in degrees from vertical for a level, as the panel moves the needle.
    float angleForDb (float db) const;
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
    return juce::roundToInt ((float) index / (float) juce::jmax (1, choices - 1) * (float) (frames - 1));
}
} // namespace assetgen
