#pragma once

#include "Fonts.h"
#include "Layout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace assetgen
{
struct ScalePrint;

// The panel "photograph": the face plate and the ADVANCED drawer with every engraving,
// scale, key (dark), the VU face and the read-out windows. Knobs are not in it: their strips
// and shadows are drawn over it by the plug-in.
class PanelArt
{
public:
    // The logos are read from the hand-written resources, so the panel carries the brand's own marks.
    PanelArt (const Layout& layout, const Fonts& fonts, const juce::File& resources);

    // Everything up to the final light and grain, every lamp dark, at a pixel scale.
    juce::Image renderBase (float scale) const;

    // The lens's light fall-off and film grain, by absolute position in the photograph, so
    // a cut-out graded alone matches the whole photograph pixel for pixel.
    void grade (juce::Image& image, juce::Point<int> originInPhoto, float scale) const;

    // A lamp's two frames: frame 0 the photograph as it is, frame 1 the same spot lit; only
    // the pixels that the light changes are opaque in frame 1.
    juce::Image lampStrip (const Part& lamp, const juce::Image& base, const juce::Image& photo, float scale) const;

private:
    const Layout& layout;
    const Fonts& fonts;
    std::unique_ptr<juce::Drawable> wordmark, maker;

    void drawChassis (juce::Graphics& g) const;
    void applyMetalTexture (juce::Image& image, float scale) const;
    void drawFaceDetails (juce::Graphics& g) const;
    void drawDrawer (juce::Graphics& g) const;
    void drawKnobScales (juce::Graphics& g, float pictureScale) const;
    void drawVuMeter (juce::Graphics& g) const;
    void drawReadoutWindow (juce::Graphics& g, juce::Rectangle<float> box) const;
    void drawAdvancedKey (juce::Graphics& g) const;
    void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle) const;
    void print (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height,
                juce::Justification justification, juce::Colour colour, float spacing = 0.08f) const;
    juce::Point<float> scaleLabelOffset (const ScalePrint& print, float scale, float degrees, float labelRadius,
                                         float tickOut, float clearance) const;
    juce::Point<float> besideNeighbour (const Part& own, const ScalePrint& print, float scale, float degrees,
                                        float labelRadius, float tickOut) const;
    bool standsOnAnotherKnob (const Part& own, juce::Rectangle<float> label) const;
};
} // namespace assetgen
