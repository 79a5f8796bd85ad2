#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tarn
{
// What JUCE 8 calls juce::FontOptions, for the few settings the product uses: a typeface, a
// height given in points and a kerning factor. JUCE 7 fonts carry the same settings.
class FontOptions
{
public:
    FontOptions() = default;
    explicit FontOptions (juce::Typeface::Ptr typefaceToUse);

    // The height as a point size: the pixel height (ascent plus descent) follows from the
    // typeface's metrics; with Barlow's it is 1.2 times the point size.
    [[nodiscard]] FontOptions withPointHeight (float points) const;

    // Extra advance per character, as a proportion of the font's pixel height.
    [[nodiscard]] FontOptions withKerningFactor (float factor) const;

    // Without a typeface the result is JUCE's default font.
    juce::Font makeFont() const;

private:
    juce::Typeface::Ptr typeface;
    float pointHeight = 0.0f;
    float kerningFactor = 0.0f;
};
} // namespace tarn
