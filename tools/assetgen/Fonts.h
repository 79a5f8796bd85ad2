#pragma once

#include <juce_graphics/juce_graphics.h>

namespace assetgen
{
// The typefaces the engravings are set in, read from the npm font packages by path.
class Fonts
{
public:
    enum Face
    {
        condensedRegular,
        condensedMedium,
        condensedSemiBold,
        condensedBold,
        condensedBlack,
        barlowSemiBold,
        faceCount
    };

    // False when a font file is missing: the art must never fall back to a system face.
    bool load (const juce::File& packagesFolder);

    // A font of one face at a pixel height (ascent plus descent) with extra letter spacing
    // in units of the height.
    juce::Font font (Face face, float height, float spacing = 0.0f) const;

    // The same font as the plug-in's fontFor: a point size (pixels from the typeface's
    // metrics) and a spacing of spacing x points pixels per character.
    juce::Font pointFont (Face face, float points, float spacing) const;

    juce::String missing;

private:
    juce::Typeface::Ptr faces[faceCount];
};
} // namespace assetgen
