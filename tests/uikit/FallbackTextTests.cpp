#include <uikit/FallbackText.h>
#include <uikit/Fonts.h>

#include "ImageChecks.h"
#include "NonLatinNames.h"

#include <gtest/gtest.h>

namespace
{
using solvane::test::boxesFor;
using solvane::test::inkedPixels;
using solvane::test::installedFontsCover;
using solvane::test::japaneseName;
using solvane::test::noInstalledFontMessage;
using solvane::test::paintComponent;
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
juce::Image render (Painter&& paint, int width = imageWidth)
{
    juce::Image image (juce::Image::ARGB, width, imageHeight, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.setFont (tarn::fontFor (1, 20.0f, 0.0f));
    paint (g, juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) imageHeight));
    return image;
}

juce::Image plainText (const juce::String& text)
{
    return render ([&] (juce::Graphics& g, juce::Rectangle<float> area) { g.drawText (text, area, juce::Justification::centred); });
}

juce::Image fallbackText (const juce::String& text, int width = imageWidth)
{
    return render ([&] (juce::Graphics& g, juce::Rectangle<float> area) { tarn::drawText (g, text, area, juce::Justification::centred); },
                   width);
}

// What a typeface draws for a character it lacks, at the height of the font render uses.
juce::Image missingGlyphBoxOf (const juce::Typeface::Ptr& typeface)
{
    return render ([&] (juce::Graphics& g, juce::Rectangle<float> area)
    {
        g.setFont (juce::Font (typeface).withHeight (g.getCurrentFont().getHeight()));
        g.drawText (juce::String::charToString (0x10fffd), area, juce::Justification::centred);
    });
}

// A single-line text editor showing the text in the font, as a window shows it.
juce::Image editorShowing (const juce::Font& font, const juce::String& text)
{
    juce::TextEditor editor;
    editor.setSize (200, 30);
    editor.applyFontToAllText (font);
    editor.setText (text, false);
    return paintComponent (editor);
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

TEST (FallbackText, ScriptsNoEmbeddedTypefaceHasComeFromAnInstalledFont)
{
    const auto name = japaneseName();

    if (! installedFontsCover (name))
        GTEST_SKIP() << noInstalledFontMessage();

    const auto barlowBox = plainText (juce::String::charToString (0x10fffd));

    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        // Neither embedded typeface has it: without the installed font it would be a box.
        ASSERT_FALSE (tarn::fontHasGlyph (tarn::fontFor (1, 20.0f, 0.0f), c)) << std::hex << c;
        ASSERT_FALSE (tarn::fontHasGlyph (tarn::symbolFont (24.0f), c)) << std::hex << c;

        const auto installed = tarn::fallbackTypefaceFor (c);
        ASSERT_NE (installed, nullptr) << std::hex << c;

        const auto image = fallbackText (juce::String::charToString (c));
        EXPECT_GT (inkedPixels (image), 20) << std::hex << c;

        for (const auto& box : { barlowBox, missingGlyphBoxOf (tarn::symbolTypeface()), missingGlyphBoxOf (installed) })
            EXPECT_FALSE (sameImage (image, box)) << std::hex << c;
    }

    // Drawn whole, the name is no row of boxes either.
    EXPECT_FALSE (sameImage (fallbackText (name, 200), fallbackText (boxesFor (name), 200)));
}

TEST (FallbackText, BarlowKeepsTheCharactersItHasInAMixedName)
{
    const auto name = japaneseName();
    const auto font = tarn::fontFor (1, 14.0f, 0.06f);
    const juce::String latin ("Vox 2 ");

    juce::GlyphArrangement alone, mixed;
    tarn::addText (alone, font, latin, 4.0f, 20.0f);
    tarn::addText (mixed, font, latin + name, 4.0f, 20.0f);
    ASSERT_EQ (mixed.getNumGlyphs(), latin.length() + name.length());

    // The Latin glyphs are Barlow's, where they are without the Japanese.
    for (int i = 0; i < latin.length(); ++i)
    {
        juce::Path before, after;
        alone.getGlyph (i).createPath (before);
        mixed.getGlyph (i).createPath (after);
        EXPECT_TRUE (before == after) << i;
        EXPECT_FLOAT_EQ (mixed.getGlyph (i).getLeft(), alone.getGlyph (i).getLeft()) << i;
    }

    // The Japanese follows at the same height and baseline, without gaps or overlaps, and
    // textWidth measures what is drawn.
    for (int i = latin.length(); i < mixed.getNumGlyphs(); ++i)
    {
        const auto& glyph = mixed.getGlyph (i);
        EXPECT_EQ (glyph.getCharacter(), name[i - latin.length()]);
        EXPECT_NEAR (glyph.getLeft(), mixed.getGlyph (i - 1).getRight(), 1.0e-3f);
        EXPECT_FLOAT_EQ (glyph.getBaselineY(), 20.0f);
        EXPECT_NEAR (glyph.getBounds().getHeight(), font.getHeight(), 1.0e-3f);
    }

    EXPECT_NEAR (tarn::textWidth (font, latin + name), mixed.getGlyph (mixed.getNumGlyphs() - 1).getRight() - 4.0f, 1.0e-3f);
}

TEST (FallbackText, TextEditorsShowTheNameAndDrawWhatBarlowHasAsBefore)
{
    for (const auto index : { tarn::typeface::condensedSemiBold, tarn::typeface::condensedBold, tarn::typeface::regular })
    {
        const auto font = tarn::fontFor (index, 15.0f, 0.02f);
        const auto withFallback = tarn::withFallbackGlyphs (font);
        ASSERT_NE (withFallback.getTypefacePtr(), font.getTypefacePtr());

        // Text Barlow has, kerned pairs, punctuation and accents included: the same pixels.
        const auto text = juce::String::fromUTF8 ("Vocal Glow, AV Tweak 1.6k \xc2\xb7 \xe2\x80\xa6 \xc3\xa9");
        EXPECT_EQ (solvane::test::firstDifferentRow (editorShowing (withFallback, text), editorShowing (font, text)), -1)
            << index;

        if (! installedFontsCover (japaneseName()))
            continue;

        // Without the twin the editor draws the name as Barlow's boxes.
        const auto name = japaneseName();
        EXPECT_TRUE (sameImage (editorShowing (font, name), editorShowing (font, boxesFor (name)))) << index;
        EXPECT_FALSE (sameImage (editorShowing (withFallback, name), editorShowing (withFallback, boxesFor (name)))) << index;
    }

    if (! installedFontsCover (japaneseName()))
        GTEST_SKIP() << noInstalledFontMessage();
}
} // namespace
