#include "ScalePrint.h"

#include <cmath>

namespace assetgen
{
namespace
{
juce::Rectangle<float> inkOf (const juce::Font& font, const juce::String& line)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, line, 0.0f, 0.0f);
    juce::Path ink;
    glyphs.createPath (ink);
    return ink.getBounds();
}
} // namespace

ScalePrint ScalePrint::of (const Fonts& fonts, const juce::String& text, float scale)
{
    const auto words = ! text.containsAnyOf ("0123456789");
    const auto face = words ? Fonts::condensedSemiBold : Fonts::barlowSemiBold;
    const auto spacing = words ? 0.06f : 0.02f;
    const auto figureRatio = inkOf (fonts.font (face, 100.0f, spacing), "0123456789").getHeight() / 100.0f;
    const auto pixels = std::max (4.0f, std::round ((words ? figureHeight - 1.0f : figureHeight) * scale));
    const auto font = fonts.font (face, pixels / figureRatio / scale, spacing);
    return { text, font, inkOf (font, text), pixels };
}

void ScalePrint::draw (juce::Graphics& g, juce::Point<float> centre, float scale, juce::Colour colour) const
{
    // Whole pixels of the picture, not of the panel's units.
    const auto left = std::round ((centre.x - ink.getWidth() * 0.5f) * scale) / scale - ink.getX();
    const auto baseline = std::round (centre.y * scale + pixels * 0.5f) / scale;

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, left, baseline);
    g.setColour (juce::Colours::black.withAlpha (0.45f * colour.getFloatAlpha()));
    glyphs.draw (g, juce::AffineTransform::translation (0.0f, 1.0f / scale));
    g.setColour (colour);
    glyphs.draw (g);
}
} // namespace assetgen
