#include "FontOptions.h"

namespace tarn
{
FontOptions::FontOptions (juce::Typeface::Ptr typefaceToUse)
    : typeface (std::move (typefaceToUse))
{
}

FontOptions FontOptions::withPointHeight (const float points) const
{
    auto copy = *this;
    copy.pointHeight = points;
    return copy;
}

FontOptions FontOptions::withKerningFactor (const float factor) const
{
    auto copy = *this;
    copy.kerningFactor = factor;
    return copy;
}

juce::Font FontOptions::makeFont() const
{
    auto font = typeface != nullptr ? juce::Font (typeface) : juce::Font();

    // JUCE 7 turns points into pixels by the typeface's ascent share of its height, which for
    // typefaces whose ascent is one em (all of ours) is the em-based conversion of JUCE 8.
    if (pointHeight > 0.0f)
        font = font.withPointHeight (pointHeight);

    if (kerningFactor != 0.0f)
        font = font.withExtraKerningFactor (kerningFactor);

    return font;
}
} // namespace tarn
