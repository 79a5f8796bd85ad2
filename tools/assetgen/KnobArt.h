#pragma once

#include "Layout.h"

#include <vector>

namespace assetgen
{
// Machined knobs: a knurled skirt, a spun-metal cap, a pointer and the light of the panel's
// lamp above right. What turns with the knob (knurl, pointer) is drawn per frame; what
// stays with the light (shading, sheen, highlight) is drawn once per knob.
class KnobArt
{
public:
    KnobArt (const Part& part, float scale);

    // One frame of the strip: the part's box at the scale, the pointer at the angle.
    juce::Image frame (float angleDegrees) const;

    // Every frame of the strip, frame 0 at the top.
    juce::Image strip() const;

    // The soft shadow the knob casts, sized to the part's shadow box at the scale.
    juce::Image shadow() const;

private:
    const Part& part;
    float scale;
    juce::Point<float> centre; // in frame pixels
    float radius;              // in frame pixels
    juce::Image body, cap, sheen;

    void renderStaticLayers();
};
} // namespace assetgen
