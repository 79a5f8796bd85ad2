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

ScalePrint ScalePrint::of (const Fonts& fonts, const juce::String& text, float scale, bool narrow)
{
    const auto words = ! text.containsAnyOf ("0123456789");
    const auto face = words || narrow ? Fonts::condensedSemiBold : Fonts::barlowSemiBold;
    const auto spacing = words ? 0.06f : (narrow ? 0.0f : 0.02f);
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
    const auto clip = openHooks (glyphs, baseline - pixels / scale, pixels / scale);

    auto drawGlyphs = [&] (juce::Colour inkColour, float down)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (clip, juce::AffineTransform::translation (0.0f, down));
        g.setColour (inkColour);
        glyphs.draw (g, juce::AffineTransform::translation (0.0f, down));
    };

    drawGlyphs (juce::Colours::black.withAlpha (0.45f * colour.getFloatAlpha()), 1.0f / scale);
    drawGlyphs (colour, 0.0f);
}

juce::Path ScalePrint::openHooks (juce::GlyphArrangement& glyphs, float top, float height)
{
    // Everything, less a notch where each 6's hook comes down to its bowl: Barlow leaves
    // half a pixel between them at this size, which the window at 75 % fills in (a 160 reads
    // as 180), so the hook is cut back to leave a pixel and a half.
    juce::Path clip;
    clip.addRectangle (-1.0e4f, -1.0e4f, 2.0e4f, 2.0e4f);

    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        auto& glyph = glyphs.getGlyph (i);

        if (glyph.getCharacter() != '6')
            continue;

        juce::Path shape;
        glyph.createPath (shape);
        const auto ink = shape.getBounds();
        clip.addRectangle (ink.getX() + ink.getWidth() * hookNotch.getX(), top + height * hookNotch.getY(),
                           ink.getWidth() * hookNotch.getWidth(), height * hookNotch.getHeight());
    }

    clip.setUsingNonZeroWinding (false);
    return clip;
}
} // namespace assetgen
