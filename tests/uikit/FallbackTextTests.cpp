#include <uikit/FallbackText.h>
#include <uikit/Fonts.h>

#include "ImageChecks.h"

#include <gtest/gtest.h>

namespace
{
using solvane::test::inkedPixels;
using solvane::test::sameImage;

// Every symbol the screens draw as text: menus, browser stars, metadata plate, top bar.
const juce::juce_wchar symbols[] = {
    0x25b8, // ▸ sub-menu mark
    0x2192, // → "A → B"
    0x2605, // ★ favourite
    0x2606, // ☆ not favourite
    0x25be, // ▾ category pill
    0x21e5, // ⇥ tag suggestion
    0x2039, // ‹ previous preset
    0x203a, // › next preset
    0x27f2, // ⟲ default
    0x21b6, // ↶ undo
    0x21b7, // ↷ redo
    0x2630, // ☰ menu
    0x00b7, // · help-line separator
    0x2026, // … menu entries
    0x2212, // − minus
    0x00d7, // × sizes
    0x00b0, // ° degrees
};

constexpr int imageWidth = 40;
constexpr int imageHeight = 32;

template <typename Painter>
juce::Image render (Painter&& paint)
{
    juce::Image image (juce::Image::ARGB, imageWidth, imageHeight, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.setFont (tarn::fontFor (1, 20.0f, 0.0f));
    paint (g, juce::Rectangle<float> (0.0f, 0.0f, (float) imageWidth, (float) imageHeight));
    return image;
}

juce::Image plainText (const juce::String& text)
{
    return render ([&] (juce::Graphics& g, juce::Rectangle<float> area) { g.drawText (text, area, juce::Justification::centred); });
}

juce::Image fallbackText (const juce::String& text)
{
    return render ([&] (juce::Graphics& g, juce::Rectangle<float> area) { tarn::drawText (g, text, area, juce::Justification::centred); });
}

TEST (FallbackText, NoSymbolDrawsTheMissingGlyphBox)
{
    // What Barlow draws for a character it lacks.
    const auto box = plainText (juce::String::charToString (0x10fffd));
    ASSERT_GT (inkedPixels (box), 0);

    // Without the fallback a symbol Barlow lacks comes out as that box: the check below sees it.
    EXPECT_TRUE (sameImage (plainText (juce::String::charToString (0x2605)), box));

    for (const auto symbol : symbols)
    {
        const auto image = fallbackText (juce::String::charToString (symbol));
        EXPECT_GT (inkedPixels (image), 0) << std::hex << symbol;
        EXPECT_FALSE (sameImage (image, box)) << std::hex << symbol;
    }
}

TEST (FallbackText, KnowsWhichCharactersBarlowHas)
{
    const auto barlow = tarn::fontFor (1, 12.0f, 0.0f);

    for (const juce::juce_wchar present : { (juce::juce_wchar) 'A', (juce::juce_wchar) ' ', (juce::juce_wchar) 0x00b7,
                                            (juce::juce_wchar) 0x2026, (juce::juce_wchar) 0x2039, (juce::juce_wchar) 0x00a0 })
        EXPECT_TRUE (tarn::fontHasGlyph (barlow, present)) << std::hex << present;

    for (const juce::juce_wchar missing : { (juce::juce_wchar) 0x25b8, (juce::juce_wchar) 0x2192,
                                            (juce::juce_wchar) 0x2605, (juce::juce_wchar) 0x2630 })
    {
        EXPECT_FALSE (tarn::fontHasGlyph (barlow, missing)) << std::hex << missing;
        EXPECT_TRUE (tarn::fontHasGlyph (tarn::symbolFont (12.0f), missing)) << std::hex << missing;
    }
}

TEST (FallbackText, MixedLineKeepsOrderSpacingAndWidth)
{
    const auto font = tarn::fontFor (1, 11.0f, 0.08f);
    const auto text = juce::String::fromUTF8 ("A \xe2\x86\x92 B"); // "A → B"

    juce::GlyphArrangement glyphs;
    tarn::addText (glyphs, font, text, 10.0f, 20.0f);
    ASSERT_EQ (glyphs.getNumGlyphs(), 5);

    EXPECT_EQ (glyphs.getGlyph (0).getCharacter(), (juce::juce_wchar) 'A');
    EXPECT_EQ (glyphs.getGlyph (2).getCharacter(), (juce::juce_wchar) 0x2192);
    EXPECT_EQ (glyphs.getGlyph (4).getCharacter(), (juce::juce_wchar) 'B');
    EXPECT_FLOAT_EQ (glyphs.getGlyph (0).getLeft(), 10.0f);
    EXPECT_FLOAT_EQ (glyphs.getGlyph (3).getBaselineY(), 20.0f);

    // Glyphs follow one another without gaps or overlaps; the arrow sits at the same height.
    for (int i = 1; i < glyphs.getNumGlyphs(); ++i)
        EXPECT_NEAR (glyphs.getGlyph (i).getLeft(), glyphs.getGlyph (i - 1).getRight(), 1.0e-3f);

    EXPECT_NEAR (glyphs.getGlyph (2).getBounds().getHeight(), font.getHeight(), 1.0e-3f);
    EXPECT_NEAR (tarn::textWidth (font, text), glyphs.getGlyph (4).getRight() - 10.0f, 1.0e-3f);
    // The letter spacing applies to the symbol too: 0.08 x 11 pixels more than without.
    EXPECT_NEAR (tarn::textWidth (font, text) - tarn::textWidth (tarn::fontFor (1, 11.0f, 0.0f), text), 5 * 0.08f * 11.0f,
                 1.0e-3f);
}

TEST (FallbackText, LongLinesAreCurtailedLikeJuce)
{
    const auto font = tarn::fontFor (4, 13.0f, 0.0f);
    const auto text = juce::String::fromUTF8 ("\xe2\x98\x85 A rather long preset name that will not fit");

    juce::GlyphArrangement withEllipsis, without;
    tarn::addText (withEllipsis, font, text, 0.0f, 0.0f, 80.0f, true);
    tarn::addText (without, font, text, 0.0f, 0.0f, 80.0f, false);

    ASSERT_GT (withEllipsis.getNumGlyphs(), 3);
    EXPECT_LT (withEllipsis.getNumGlyphs(), text.length());
    EXPECT_EQ (withEllipsis.getGlyph (0).getCharacter(), (juce::juce_wchar) 0x2605);
    EXPECT_EQ (withEllipsis.getGlyph (withEllipsis.getNumGlyphs() - 1).getCharacter(), (juce::juce_wchar) '.');
    EXPECT_LE (withEllipsis.getBoundingBox (0, -1, true).getRight(), 81.0f);

    EXPECT_LT (without.getNumGlyphs(), text.length());
    EXPECT_LE (without.getBoundingBox (0, -1, true).getRight(), 81.0f);
    EXPECT_NE (without.getGlyph (without.getNumGlyphs() - 1).getCharacter(), (juce::juce_wchar) '.');
}
} // namespace
