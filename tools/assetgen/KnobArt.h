#pragma once

#include "Layout.h"

#include <vector>

namespace assetgen
{
// Machined knobs seen from the front: a knurled, anodised skirt, a chamfer catching the light
// and a spun-aluminium face with an engraved, painted pointer. The panel is lit from above
// right. What turns with the knob (knurl, pointer) is drawn per frame; what stays with the
// light (the face's spun grain, the chamfer, the highlights) is worked out once per knob.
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
    struct SkirtPixel
    {
        int index;                  // pixel index in the frame
        float coverage;             // of the knob's outline
        float light[9];             // how much each sub-sample faces the light
        float angle[9];             // polar angle of each sub-sample
    };

    const Part& part;
    float scale;
    int width = 0, height = 0;
    juce::Point<float> centre; // in frame pixels
    float radius = 0.0f;       // in frame pixels
    float faceRadius = 0.0f;
    int ridges = 0;
    juce::Image face;          // chamfer and face, fixed to the light
    juce::Image gloss;         // highlights over everything
    std::vector<SkirtPixel> skirt;

    void prepare();
};
} // namespace assetgen
