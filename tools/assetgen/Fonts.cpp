/*
 * Loads each typeface from its font package into the faces array and builds juce::Font objects
 * from them. load must succeed before font or pointFont is used: it stops at the first failure,
 * records that file's path in missing and leaves the later faces unloaded. pointFont turns a
 * per-point spacing into JUCE's height-relative kerning factor.
 */
#include "Fonts.h"

namespace assetgen
{
bool Fonts::load (const juce::File& packagesFolder)
{
    struct Source
    {
        Face face;
        const char* package;
        const char* style;
        const char* family;
    };

    // The path is package/style/family_style.ttf, e.g.
    // barlow-condensed/700Bold/BarlowCondensed_700Bold.ttf.
    static const Source sources[] = {
        { condensedRegular, "barlow-condensed", "400Regular", "BarlowCondensed" },
        { condensedMedium, "barlow-condensed", "500Medium", "BarlowCondensed" },
        { condensedSemiBold, "barlow-condensed", "600SemiBold", "BarlowCondensed" },
        { condensedBold, "barlow-condensed", "700Bold", "BarlowCondensed" },
        { condensedBlack, "barlow-condensed", "900Black", "BarlowCondensed" },
        { barlowSemiBold, "barlow", "600SemiBold", "Barlow" },
    };

    for (auto& source : sources)
    {
        const auto file = packagesFolder.getChildFile (source.package)
                              .getChildFile (source.style)
                              .getChildFile (juce::String (source.family) + "_" + source.style + ".ttf");
        juce::MemoryBlock data;

        // An empty file counts as missing, like one that cannot be read.
        if (! file.loadFileAsData (data) || data.getSize() == 0)
        {
            missing = file.getFullPathName();
            return false;
        }

        // The typeface is built from the bytes in memory, so nothing depends on installed fonts.
        faces[source.face] = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());

        if (faces[source.face] == nullptr)
        {
            missing = file.getFullPathName();
            return false;
        }
    }

    return true;
}

juce::Font Fonts::font (Face face, float height, float spacing) const
{
    // Here spacing is already in units of the height, so it goes to the kerning factor unchanged.
    juce::Font font (faces[face]);
    font.setHeight (height);
    font.setExtraKerningFactor (spacing);
    return font;
}

juce::Font Fonts::pointFont (Face face, float points, float spacing) const
{
    auto font = juce::Font (faces[face]).withPointHeight (points);

    // Spacing is pixels per point, while the kerning factor is a fraction of the height; e.g. 10
    // points, spacing 0.05 and a 12-pixel height give 0.5 pixels, a factor of about 0.042. The
    // height check avoids dividing by zero.
    if (spacing != 0.0f && font.getHeight() > 0.0f)
        font = font.withExtraKerningFactor (points * spacing / font.getHeight());

    return font;
}
} // namespace assetgen
