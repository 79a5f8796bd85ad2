#pragma once

#include <juce_graphics/juce_graphics.h>

#include <limits>

// JUCE 7 draws a character that a typeface lacks as that typeface's missing-glyph box; it has
// no per-character fallback. Barlow lacks the arrows, stars, triangles and tool signs the
// screens use, and every script but Latin that a user may name a preset in, so text goes
// through these helpers. They take each character Barlow lacks from the symbol typeface
// (DejaVu Sans, embedded: Greek, Cyrillic and more) or, when that lacks it too, from an
// installed font that has it (Japanese, Chinese, ...), at the same height and spacing;
// Barlow draws everything it has.
namespace tarn
{
// The embedded symbol typeface, made once for the process.
juce::Typeface::Ptr symbolTypeface();

// A font of the symbol typeface at a pixel height: the font for the top bar's tool glyphs.
juce::Font symbolFont (float height);

// True when the font draws the character with a glyph of its own rather than its missing-glyph
// box. Plain ASCII is taken as present.
bool fontHasGlyph (const juce::Font& font, juce::juce_wchar character);

// The typeface that draws a character the embedded typefaces lack: the symbol typeface when
// it has the character, else an installed font that has it; null when none has it.
juce::Typeface::Ptr fallbackTypefaceFor (juce::juce_wchar character);

// Adds one line of text starting at (x, baselineY) in the font, with fallback. Like JUCE's
// addCurtailedLineOfText, characters beyond maxWidth are dropped, and with useEllipsis the
// line ends in "..." instead.
void addText (juce::GlyphArrangement& glyphs, const juce::Font& font, const juce::String& text, float x,
              float baselineY, float maxWidth = std::numeric_limits<float>::max(), bool useEllipsis = false);

// The advance width of a line of text in the font, with fallback.
float textWidth (const juce::Font& font, const juce::String& text);

// juce::Graphics::drawText with fallback: one line in the current font, placed in the area
// by the justification.
void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
               juce::Justification justification, bool useEllipsis = false);
} // namespace tarn
