#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tarn
{
// A typeface read with FreeType from the bytes of a font file, glyph for glyph as JUCE reads
// an installed font (unhinted outlines, advances and kerning in units of the font's height).
// JUCE's own createSystemTypefaceFor on Linux first scans every font installed on the
// machine, once per process: a tenth of a second or more before the first window can
// paint. Our fonts are embedded, so none of that scan is needed. Null when the bytes are no
// font FreeType reads.
juce::Typeface::Ptr typefaceFromFontData (const void* data, size_t size);
} // namespace tarn
