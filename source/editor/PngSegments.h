#pragma once

#include <cstddef>

// How the panel's PNG files let one image be decoded on several threads at once. The asset
// generator ends the zlib stream's blocks with a full flush every so many rows, which empties
// the compressor's dictionary, so inflating can start afresh at such a point; the first row
// after one is filtered without the row above it (None or Sub). A private chunk before the
// first IDAT lists those points. The files stay plain PNGs: any reader ignores the chunk.
// The asset generator writes this and the panel's reader reads it; both include this header.
namespace vandrel::ui::pngsegments
{
// Ancillary, private, not safe to copy: it describes the IDAT data and is wrong after any
// other writer has re-encoded the image.
constexpr char chunkType[] = "seGM";

// Each entry after the first segment: the segment's first row and the offset in the
// concatenated IDAT data where its deflate blocks start, both 32-bit big-endian, strictly
// increasing. The first segment starts at row 0 after the two-byte zlib header.
constexpr size_t entryBytes = 8;

// The writer starts a new segment once this many bytes of filtered rows are compressed: small
// enough that the few threads share the largest strip evenly, large enough that restarting
// the dictionary costs next to nothing in file size.
constexpr size_t rawBytesPerSegment = 1u << 18;
} // namespace vandrel::ui::pngsegments
