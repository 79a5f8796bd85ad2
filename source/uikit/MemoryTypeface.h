#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace tarn
{
// A typeface read with FreeType from the bytes of a font file, glyph for glyph as JUCE reads
// an installed font (unhinted outlines, advances and kerning in units of the font's height).
// JUCE's own createSystemTypefaceFor on Linux first scans every font installed on the
// machine, once per process: a tenth of a second or more before the first window can
// paint. Our fonts are embedded, so none of that scan is needed. Null when the bytes are no
// font FreeType reads.
juce::Typeface::Ptr typefaceFromFontData (const void* data, size_t size);

// Gives the typeface that has a glyph for the character, or null.
using GlyphLender = std::function<juce::Typeface::Ptr (juce::juce_wchar)>;

// The same typeface, except that each character the font file lacks takes its glyph and
// advance from the typeface the lender gives, scaled to the same height, where it would
// otherwise be the missing-glyph box. It has a name of its own: JUCE's glyph cache knows
// typefaces by name and style, and must never hand one typeface's box to the other.
juce::Typeface::Ptr typefaceFromFontData (const void* data, size_t size, GlyphLender lender);

// A typeface read with FreeType from an installed font file (face faceIndex of a collection),
// read from the disk as glyphs are needed. It takes no kerning: it draws the scripts the
// embedded faces lack, and a large font's kerning would be read again for every glyph. It is
// named after its file and face, so no other typeface shares its name. Null when FreeType
// cannot read that face.
juce::Typeface::Ptr typefaceFromFontFile (const juce::String& path, int faceIndex);
} // namespace tarn
