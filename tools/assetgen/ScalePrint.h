#pragma once

#include "Fonts.h"

namespace assetgen
{
// How the 1x picture sets the figures and words of a knob's scale. They are only a few pixels
// high there: the condensed face of the 2x picture closes its counters at that size (a 5 reads
// as a 6, a 50 as a 60) and a glyph that straddles pixel rows smears into its neighbours. So
// figures are set in the wider face, every label is sized to a whole number of pixels and
// placed on whole pixels, and the shadow falls one whole pixel down. Words without figures keep
// the condensed face one pixel smaller: their letters stay open and they need the room. A label
// with no room for the wider figures beside a neighbouring knob is set narrow, in the condensed
// face at the figures' full height, where its counters stay open too.
struct ScalePrint
{
    // The figures' height in the 1x picture's pixels: the least at which a 5, a 6 and an 8
    // stay apart at 100 % and still at 75 %, where the picture is reduced.
    static constexpr float figureHeight = 8.0f;

    // A narrow print sets figures in the condensed face too, for a label that has no room
    // for the wider one between its knob's ticks and a neighbouring knob.
    static ScalePrint of (const Fonts& fonts, const juce::String& text, float scale, bool narrow = false);

    // The box its figures or capitals take, centred on a point of the panel, in panel units.
    juce::Rectangle<float> box (juce::Point<float> centre, float scale) const
    {
        return juce::Rectangle<float> (ink.getWidth(), pixels / scale).withCentre (centre);
    }

    // Draws the text centred on a point of the panel, into a picture drawn at scale.
    void draw (juce::Graphics& g, juce::Point<float> centre, float scale, juce::Colour colour) const;

    // Where a 6's hook is cut back, in parts of the glyph's width and the figures' height.
    static inline const juce::Rectangle<float> hookNotch { 0.5f, 0.19f, 0.7f, 0.185f };

    juce::String text;
    juce::Font font;
    juce::Rectangle<float> ink; // laid out from the origin on its baseline, in panel units
    float pixels = 0.0f;        // the height of its figures or capitals, in picture pixels

private:
    static juce::Path openHooks (juce::GlyphArrangement& glyphs, float top, float height);
};
} // namespace assetgen
