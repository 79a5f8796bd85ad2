#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tarn
{
// Indices of the seven embedded typefaces, as every caller of fontFor passes them.
namespace typeface
{
constexpr int condensedRegular = 0;
constexpr int condensedSemiBold = 1;
constexpr int condensedBold = 2;
constexpr int condensedBlack = 3;
constexpr int regular = 4;
constexpr int semiBold = 5;
constexpr int bold = 6;
constexpr int count = 7;
} // namespace typeface

// A typeface made from the embedded font file of that name ("Barlow-Bold.ttf"); null when
// there is none.
juce::Typeface::Ptr typefaceFromResource (const juce::String& fileName);

// One of the seven process-wide typefaces, made together on first use from any thread;
// null for an index outside 0..6.
juce::Typeface::Ptr embeddedTypeface (int index);

// A font of typeface index at a point size (pixel height 1.2 x size) with a letter spacing:
// every character gets spacing x size pixels of extra advance.
juce::Font fontFor (int index, float size, float spacing);

// The font over a twin of its embedded typeface that takes each character the typeface lacks
// from the symbol typeface or an installed font (as tarn::drawText does), for JUCE's text
// editors, which lay out their text themselves: a name typed in Japanese shows its glyphs,
// not boxes. The twin draws every character the typeface has exactly as the typeface does.
// A font over any other typeface comes back unchanged.
juce::Font withFallbackGlyphs (const juce::Font& font);
} // namespace tarn
