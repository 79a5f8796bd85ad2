/*
 * Lays out and measures one line of text so that each character the font lacks is drawn by another
 * typeface at the same height and spacing. addText and textWidth first ask needsFallback; with no
 * missing character they leave the work to JUCE. Otherwise splitIntoRuns groups neighbouring
 * characters by the typeface that draws them, runFont builds each run's font, and the glyphs are
 * placed run after run, with curtailing and the ellipsis done here. A glyph counts as present when
 * its outline differs from the outline of a code point no typeface maps.
 */
#include "FallbackText.h"

#include "EmbeddedResources.h"
#include "InstalledFonts.h"
#include "MemoryTypeface.h"

#include <vector>

namespace tarn
{
namespace
{
// A code point no typeface maps: what it draws is the typeface's missing-glyph box.
constexpr juce::juce_wchar unmappedCharacter = 0x10fffd;

// A character whose outline equals the missing-glyph box is reported absent, so the answer depends
// only on outlines, not on the typeface's character map.
bool typefaceHasGlyph (juce::Typeface& typeface, const juce::juce_wchar character)
{
    juce::Path glyph, missing;
    typeface.getOutlineForGlyph ((int) character, glyph);
    typeface.getOutlineForGlyph ((int) unmappedCharacter, missing);
    return ! (glyph == missing);
}

// A run in the font (no typeface of its own) or in a fallback typeface at the font's height
// and spacing.
struct Run
{
    juce::String text;
    juce::Typeface::Ptr fallback;
    bool usesFallback = false;
};

juce::Font runFont (const juce::Font& font, const Run& run)
{
    if (! run.usesFallback)
        return font;

    // With no fallback typeface the symbol font is used, which draws its missing-glyph box; scale
    // and kerning are copied so the run spaces like the rest of the line.
    const auto base = run.fallback != nullptr ? juce::Font (run.fallback).withHeight (font.getHeight())
                                              : symbolFont (font.getHeight());

    return base.withHorizontalScale (font.getHorizontalScale()).withExtraKerningFactor (font.getExtraKerningFactor());
}

// Splits the text where the typeface that draws it changes: the font's own for characters it
// has, else the fallback typeface for each character. A character no typeface has is drawn
// by the symbol typeface, as its missing-glyph box.
std::vector<Run> splitIntoRuns (const juce::Font& font, const juce::String& text)
{
    std::vector<Run> runs;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const auto usesFallback = ! fontHasGlyph (font, c);
        const auto fallback = usesFallback ? fallbackTypefaceFor (c) : nullptr;

        // A new run starts whenever the fallback flag or the typeface changes: if the font lacks
        // "→" and the symbol typeface has it, "ab→c" gives the runs "ab", "→" and "c".
        if (runs.empty() || runs.back().usesFallback != usesFallback || runs.back().fallback != fallback)
            runs.push_back ({ {}, fallback, usesFallback });

        runs.back().text += juce::String::charToString (c);
    }

    return runs;
}

bool needsFallback (const juce::Font& font, const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (! fontHasGlyph (font, p.getAndAdvance()))
            return true;

    return false;
}

// Replaces the tail of the line by three dots that end by maxX, as JUCE does.
void insertEllipsis (std::vector<juce::PositionedGlyph>& line, const juce::Font& font, const float maxX)
{
    juce::Array<int> dotGlyphs;
    juce::Array<float> dotOffsets;
    font.getGlyphPositions ("..", dotGlyphs, dotOffsets);
    // getGlyphPositions returns one more offset than glyphs, so offset 1 is where the second dot
    // starts, the advance of one dot.
    const auto dotWidth = dotOffsets[1];

    auto x = 0.0f;
    auto y = 0.0f;

    // Glyphs are removed from the end until three dots starting where the last removed glyph began
    // end by maxX; an emptied line leaves x at that glyph's left.
    while (! line.empty())
    {
        x = line.back().getLeft();
        y = line.back().getBaselineY();
        line.pop_back();

        if (x + dotWidth * 3.0f <= maxX)
            break;
    }

    for (int i = 0; i < 3; ++i)
    {
        line.emplace_back (font, '.', dotGlyphs.getFirst(), x, y, dotWidth, false);
        x += dotWidth;

        if (x > maxX)
            break;
    }
}
} // namespace

juce::Typeface::Ptr symbolTypeface()
{
    // A function-local static, so the typeface is built once even with concurrent first calls; it
    // stays null if the resource is not found.
    static const juce::Typeface::Ptr typeface = []() -> juce::Typeface::Ptr
    {
        int size = 0;
        const auto* data = symbolResource ("DejaVuSans_ttf", size);
        return data != nullptr ? typefaceFromFontData (data, (size_t) size) : nullptr;
    }();

    return typeface;
}

juce::Font symbolFont (const float height)
{
    const auto typeface = symbolTypeface();
    return (typeface != nullptr ? juce::Font (typeface) : juce::Font()).withHeight (height);
}

bool fontHasGlyph (const juce::Font& font, const juce::juce_wchar character)
{
    // ASCII skips the outline comparison, which costs two outline lookups per character.
    if (character < 0x80)
        return true;

    const auto typeface = font.getTypefacePtr();
    return typeface != nullptr && typefaceHasGlyph (*typeface, character);
}

juce::Typeface::Ptr fallbackTypefaceFor (const juce::juce_wchar character)
{
    // The symbol typeface is tried before installed fonts, so it wins wherever both have the
    // character.
    if (const auto symbols = symbolTypeface(); symbols != nullptr && typefaceHasGlyph (*symbols, character))
        return symbols;

    return installedTypefaceFor (character);
}

void addText (juce::GlyphArrangement& glyphs, const juce::Font& font, const juce::String& text, const float x,
              const float baselineY, const float maxWidth, const bool useEllipsis)
{
    if (text.isEmpty())
        return;

    if (! needsFallback (font, text))
    {
        glyphs.addCurtailedLineOfText (font, text, x, baselineY, maxWidth, useEllipsis);
        return;
    }

    std::vector<juce::PositionedGlyph> line;
    const auto numCharacters = text.length();
    // Glyphs are placed from x 0 on a baseline of 0 and moved to (x, baselineY) together at the
    // end.
    auto runX = 0.0f;

    for (const auto& run : splitIntoRuns (font, text))
    {
        const auto fontOfRun = runFont (font, run);
        juce::Array<int> glyphNumbers;
        juce::Array<float> offsets;
        fontOfRun.getGlyphPositions (run.text, glyphNumbers, offsets);

        auto p = run.text.getCharPointer();

        for (int i = 0; i < glyphNumbers.size(); ++i)
        {
            const auto left = runX + offsets.getUnchecked (i);
            const auto right = runX + offsets.getUnchecked (i + 1);

            // One pixel of slack: with maxWidth 100, a glyph ending at 100.6 stays, one ending at
            // 101.2 cuts the line.
            if (right > maxWidth + 1.0f)
            {
                // The ellipsis needs more than three characters in the text and at least three
                // glyphs already placed to replace.
                if (useEllipsis && numCharacters > 3 && line.size() >= 3)
                    insertEllipsis (line, font, maxWidth);

                for (const auto& glyph : line)
                    glyphs.addGlyph (glyph);

                // The line's glyphs were added last, so this range starting at count minus line
                // size moves only them.
                glyphs.moveRangeOfGlyphs (glyphs.getNumGlyphs() - (int) line.size(), (int) line.size(), x, baselineY);
                return;
            }

            // Whitespace is read before getAndAdvance moves the pointer past the character.
            const auto isWhitespace = p.isWhitespace();
            line.emplace_back (fontOfRun, p.getAndAdvance(), glyphNumbers.getUnchecked (i), left, 0.0f, right - left,
                               isWhitespace);
        }

        // The last offset is the run's total advance, where the next run begins.
        runX += offsets.getLast();
    }

    for (const auto& glyph : line)
        glyphs.addGlyph (glyph);

    glyphs.moveRangeOfGlyphs (glyphs.getNumGlyphs() - (int) line.size(), (int) line.size(), x, baselineY);
}

float textWidth (const juce::Font& font, const juce::String& text)
{
    if (! needsFallback (font, text))
        return font.getStringWidthFloat (text);

    auto width = 0.0f;

    for (const auto& run : splitIntoRuns (font, text))
        width += runFont (font, run).getStringWidthFloat (run.text);

    return width;
}

void drawText (juce::Graphics& g, const juce::String& text, const juce::Rectangle<float> area,
               const juce::Justification justification, const bool useEllipsis)
{
    if (text.isEmpty())
        return;

    juce::GlyphArrangement arrangement;
    // Laid out at the origin with the area's width as the limit, then justifyGlyphs moves the
    // whole line into the area.
    addText (arrangement, g.getCurrentFont(), text, 0.0f, 0.0f, area.getWidth(), useEllipsis);
    arrangement.justifyGlyphs (0, arrangement.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(),
                               area.getHeight(), justification);
    arrangement.draw (g);
}
} // namespace tarn
