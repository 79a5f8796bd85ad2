/*
 * Builds JUCE custom typefaces from FreeType faces, opened either from a block of font bytes or
 * from a file and face index. Glyphs are read only when JUCE asks for a character. Each outline is
 * turned into a Path in units of the face's height (ascender minus descender), with its advance
 * and, for faces made from bytes, its kerning pairs. A face made from bytes can take a character
 * it lacks from the typeface its lender gives. The factories drop any typeface whose face did not
 * open or has no height.
 */
#include "MemoryTypeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace tarn
{
namespace
{
// Each typeface has its own FreeType library: FreeType objects are not shared between
// threads, and the few typefaces of the process never need to share one.
class MemoryTypeface : public juce::CustomTypeface
{
public:
    // From the bytes of a font file, kept for the typeface's life.
    MemoryTypeface (const void* data, size_t size, GlyphLender lenderToUse)
        : fontData (data, size), lender (std::move (lenderToUse))
    {
        // Without a library the face stays null, so isValid fails and the factory returns null.
        if (! openLibrary())
            return;

        // The face reads from fontData's bytes; the member outlives the destructor body that
        // closes the face.
        if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (fontData.getData()), (FT_Long) fontData.getSize(), 0, &face) != 0)
        {
            // Reset so the destructor and isValid both see no face.
            face = nullptr;
            return;
        }

        // A lending twin is known by a name of its own (see the header).
        describe (lender != nullptr ? juce::String (face->family_name) + " (with fallback)" : juce::String (face->family_name));
    }

    // From an installed font file, face faceIndex.
    MemoryTypeface (const juce::String& path, int faceIndex) : withKerning (false)
    {
        if (! openLibrary())
            return;

        if (FT_New_Face (library, path.toRawUTF8(), (FT_Long) faceIndex, &face) != 0)
        {
            face = nullptr;
            return;
        }

        // For example "fonts.ttc#1": two faces of one collection never share a name.
        describe (path + "#" + juce::String (faceIndex));
    }

    ~MemoryTypeface() override
    {
        // The face is closed before its library, because closing the library also frees its faces.
        if (face != nullptr)
            FT_Done_Face (face);

        if (library != nullptr)
            FT_Done_FreeType (library);
    }

    // A zero height would make the unit scale divide by zero.
    bool isValid() const noexcept { return face != nullptr && face->ascender - face->descender != 0; }

    bool loadGlyphIfPossible (const juce::juce_wchar character) override
    {
        if (face == nullptr)
            return false;

        const auto glyphIndex = FT_Get_Char_Index (face, (FT_ULong) character);

        // Index 0 is FreeType's missing glyph; when no glyph can be borrowed, the font's own box
        // is loaded below.
        if (glyphIndex == 0 && borrowGlyph (character))
            return true;

        // Unscaled font units, outlines only, so the scale below alone sizes the glyph.
        const auto flags = FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING;

        if (FT_Load_Glyph (face, glyphIndex, flags) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return false;

        // For example, with ascender 1900 and descender -500 the height is 2400 units, so a point
        // at y = 1900 lands at -0.79.
        const auto scale = 1.0f / (float) (face->ascender - face->descender);
        juce::Path shape;

        if (! outlineToPath (face->glyph->outline, scale, shape))
            return false;

        // A horiAdvance of 1200 in that font gives an advance of 0.5.
        addGlyph (character, shape, (float) face->glyph->metrics.horiAdvance * scale);

        // Faces read from installed files set withKerning false.
        if (withKerning && FT_HAS_KERNING (face))
            addKerningTo (character, glyphIndex, scale);

        return true;
    }

private:
    bool openLibrary()
    {
        if (FT_Init_FreeType (&library) == 0)
            return true;

        library = nullptr;
        return false;
    }

    void describe (const juce::String& name)
    {
        // A face with no Unicode map falls back to its first map, so character lookups still find
        // glyphs.
        if (FT_Select_Charmap (face, FT_ENCODING_UNICODE) != 0 && face->num_charmaps > 0)
            FT_Set_Charmap (face, face->charmaps[0]);

        // The ascent is given as a fraction of the height, for example 1900 / 2400 = 0.79.
        if (face->ascender - face->descender != 0)
            setCharacteristics (name, face->style_name, (float) face->ascender / (float) (face->ascender - face->descender), L' ');
    }

    // Both typefaces keep their glyphs in units of their own height, so the lent outline and
    // advance draw at the height of this typeface's font unchanged.
    bool borrowGlyph (const juce::juce_wchar character)
    {
        if (lender == nullptr)
            return false;

        const auto other = lender (character);

        // A lender that hands back this typeface would only ask it again for the same missing
        // glyph.
        if (other == nullptr || other.get() == this)
            return false;

        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        // For one character JUCE gives one glyph and two offsets, start and end, so offsets[1] is
        // the advance.
        other->getGlyphPositions (juce::String::charToString (character), glyphs, offsets);

        if (glyphs.size() != 1 || offsets.size() != 2)
            return false;

        juce::Path shape;
        other->getOutlineForGlyph (glyphs.getFirst(), shape);
        addGlyph (character, shape, offsets[1]);
        return true;
    }

    // Font units to the typeface's unit height, y pointing down; conic and cubic segments as
    // TrueType and CFF outlines hold them.
    static bool outlineToPath (const FT_Outline& outline, float scale, juce::Path& path)
    {
        // FreeType's y axis points up and JUCE's down, hence the negated y.
        const auto point = [&outline, scale] (int i)
        { return juce::Point<float> ((float) outline.points[i].x * scale, (float) outline.points[i].y * -scale); };
        const auto tag = [&outline] (int i) { return FT_CURVE_TAG (outline.tags[i]); };

        for (int c = 0; c < outline.n_contours; ++c)
        {
            // Each contours entry is the index of that contour's last point; with contours {3, 9},
            // contour 1 spans points 4 to 9.
            const int first = c == 0 ? 0 : outline.contours[c - 1] + 1;
            const int last = outline.contours[c];

            for (int p = first; p <= last; ++p)
            {
                const auto here = point (p);

                if (p == first)
                {
                    // A contour that starts off the curve starts halfway to its last point.
                    if (tag (p) == FT_CURVE_TAG_CONIC)
                    {
                        // When the last point lies on the curve, the contour starts exactly there.
                        auto start = point (last);

                        if (tag (last) != FT_CURVE_TAG_ON)
                            start = (here + start) * 0.5f;

                        path.startNewSubPath (start);
                    }
                    else
                    {
                        path.startNewSubPath (here);
                    }
                }

                if (tag (p) == FT_CURVE_TAG_ON)
                {
                    // The first on-curve point already began the subpath.
                    if (p != first)
                        path.lineTo (here);
                }
                else if (tag (p) == FT_CURVE_TAG_CONIC)
                {
                    // The last control point curves back to the contour's first point.
                    const int next = p == last ? first : p + 1;
                    auto end = point (next);

                    // Two conic points in a row imply an on-curve point halfway between them. An
                    // on-curve next point is used as the end and skipped, so the tags on, conic,
                    // on give one quadratic.
                    if (tag (next) == FT_CURVE_TAG_CONIC)
                        end = (here + end) * 0.5f;
                    else
                        ++p;

                    path.quadraticTo (here, end);
                }
                else if (tag (p) == FT_CURVE_TAG_CUBIC)
                {
                    const int control2 = p + 1;
                    // When the second control point is the contour's last, the curve ends back at
                    // the first point.
                    const int end = p == last - 1 ? first : p + 2;

                    // A cubic needs two cubic control points and then an on-curve point; anything
                    // else fails the whole glyph, which is then not added.
                    if (p >= last || tag (control2) != FT_CURVE_TAG_CUBIC || tag (end) != FT_CURVE_TAG_ON)
                        return false;

                    path.cubicTo (here, point (control2), point (end));
                    // Skips both points the cubic used.
                    p += 2;
                }
            }

            path.closeSubPath();
        }

        return true;
    }

    void addKerningTo (juce::juce_wchar character, FT_UInt glyphIndex, float scale)
    {
        FT_UInt rightGlyph = 0;
        // Walks every character of the charmap, so the cost grows with the font's size; only pairs
        // with a nonzero x offset are kept.
        auto rightCharacter = FT_Get_First_Char (face, &rightGlyph);

        while (rightGlyph != 0)
        {
            FT_Vector kerning {};

            if (FT_Get_Kerning (face, glyphIndex, rightGlyph, FT_KERNING_UNSCALED, &kerning) == 0 && kerning.x != 0)
                addKerningPair (character, (juce::juce_wchar) rightCharacter, (float) kerning.x * scale);

            rightCharacter = FT_Get_Next_Char (face, rightCharacter, &rightGlyph);
        }
    }

    juce::MemoryBlock fontData;
    GlyphLender lender;
    bool withKerning = true;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

juce::Typeface::Ptr validOrNull (MemoryTypeface* typeface)
{
    // The pointer takes ownership first, so an invalid typeface is deleted when it goes out of
    // scope.
    juce::Typeface::Ptr result (typeface);
    return typeface->isValid() ? result : nullptr;
}
} // namespace

juce::Typeface::Ptr typefaceFromFontData (const void* data, size_t size)
{
    // With no lender, missing characters keep the box and the name is the plain family name.
    return typefaceFromFontData (data, size, {});
}

juce::Typeface::Ptr typefaceFromFontData (const void* data, size_t size, GlyphLender lender)
{
    // Empty input is refused before FreeType sees it.
    if (data == nullptr || size == 0)
        return nullptr;

    return validOrNull (new MemoryTypeface (data, size, std::move (lender)));
}

juce::Typeface::Ptr typefaceFromFontFile (const juce::String& path, int faceIndex)
{
    // A negative face index is refused before any file is opened.
    if (path.isEmpty() || faceIndex < 0)
        return nullptr;

    return validOrNull (new MemoryTypeface (path, faceIndex));
}
} // namespace tarn
