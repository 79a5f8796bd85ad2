#include "SegmentedPng.h"

#include "PngRows.h"
#include "PngSegments.h"

#include <libdeflate.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace vandrel::ui
{
namespace
{
constexpr uint8_t signature[] = { 137, 80, 78, 71, 13, 10, 26, 10 };
constexpr size_t chunkOverhead = 12;
constexpr size_t zlibHeaderBytes = 2;

// Far beyond any panel image; keeps a damaged header from asking for gigabytes.
constexpr int maximumSide = 1 << 16;
constexpr juce::int64 maximumPixels = (juce::int64) 1 << 26;

uint32_t bigEndian32 (const uint8_t* bytes) noexcept
{
    return ((uint32_t) bytes[0] << 24) | ((uint32_t) bytes[1] << 16) | ((uint32_t) bytes[2] << 8) | (uint32_t) bytes[3];
}

bool hasType (const uint8_t* chunk, const char* type) noexcept
{
    return std::memcmp (chunk + 4, type, 4) == 0;
}

// A chunk's checksum covers its type and its data.
bool checksumMatches (const uint8_t* chunk, uint32_t length) noexcept
{
    return libdeflate_crc32 (0, chunk + 4, 4 + (size_t) length) == bigEndian32 (chunk + 8 + length);
}

// The pixels of a large strip are new memory that decoding touches once from end to end. Where
// the kernel offers transparent huge pages on request, the 2 MiB-aligned inside of that memory
// asks for them: one fault per 2 MiB instead of one per 4 KiB, which on a virtual machine costs
// more than the decoding itself. Only a hint: the pixels and their amount stay the same.
void adviseLargePages (const juce::Image& image)
{
    constexpr uintptr_t hugePage = (uintptr_t) 1 << 21;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    const auto start = reinterpret_cast<uintptr_t> (pixels.data);
    const auto first = (start + hugePage - 1) & ~(hugePage - 1);
    const auto last = (start + (uintptr_t) pixels.lineStride * (uintptr_t) pixels.height) & ~(hugePage - 1);

    if (last > first)
        madvise (reinterpret_cast<void*> (first), last - first, MADV_HUGEPAGE);
}

// Makes the memory of the rows that a segment is about to write present in one call, rather
// than with a page fault for each 4 KiB page as the rows are written: on a virtual machine each
// fault costs several microseconds. Pages shared with a neighbouring segment may be touched by
// both threads; making a page present never changes its contents. Kernels before 5.14 refuse
// the request, and the rows then fault in as before.
void populateRows (const juce::Image::BitmapData& pixels, int firstRow, int endRow)
{
    constexpr uintptr_t page = 4096;
    const auto start = reinterpret_cast<uintptr_t> (pixels.getLinePointer (firstRow)) & ~(page - 1);
    const auto end = reinterpret_cast<uintptr_t> (pixels.getLinePointer (endRow - 1)) + (uintptr_t) pixels.width * 4;
    madvise (reinterpret_cast<void*> (start), end - start, MADV_POPULATE_WRITE);
}
} // namespace

SegmentedPng::SegmentedPng (const void* data, size_t size)
{
    if (data != nullptr)
        readChunks (static_cast<const uint8_t*> (data), size);
}

void SegmentedPng::readChunks (const uint8_t* bytes, size_t size)
{
    if (size < sizeof (signature) || std::memcmp (bytes, signature, sizeof (signature)) != 0)
        return;

    bool headerRead = false, dataEnded = false;
    size_t position = sizeof (signature);

    while (size - position >= chunkOverhead)
    {
        const auto* chunk = bytes + position;
        const auto length = bigEndian32 (chunk);

        if (length > size - position - chunkOverhead)
            return;

        const auto* body = chunk + 8;

        if (! headerRead)
        {
            if (! hasType (chunk, "IHDR") || ! checksumMatches (chunk, length) || ! readHeader (body, length))
                return;

            headerRead = true;
        }
        else if (hasType (chunk, "IDAT"))
        {
            // Image data comes in consecutive chunks; anything else is not a PNG.
            if (dataEnded)
                return;

            // The checksums of the image data are checked as the segments inflate, on their threads.
            spans.push_back ({ body, length, streamSize, bigEndian32 (body + length) });
            streamSize += length;
        }
        else
        {
            dataEnded = ! spans.empty();

            // A damaged table is left out, as readers leave out any damaged ancillary chunk.
            if (hasType (chunk, pngsegments::chunkType) && spans.empty() && checksumMatches (chunk, length))
                readSegmentTable (body, length);
            else if (hasType (chunk, "IEND"))
                break;
        }

        position += chunkOverhead + length;
    }

    if (! headerRead || streamSize <= zlibHeaderBytes)
        return;

    // Deflate, a window of at most 32 KiB, no preset dictionary.
    const auto* first = spans.front().bytes;
    const auto method = spans.front().size >= zlibHeaderBytes ? first[0] : 0;
    const auto flags = spans.front().size >= zlibHeaderBytes ? first[1] : 0;
    readable = (method & 0x0f) == 8 && (method >> 4) <= 7 && (flags & 0x20) == 0 && ((method << 8) | flags) % 31 == 0;

    // A table that does not fit this image is ignored: the whole image is one segment.
    auto ordered = ! segments.empty();

    for (size_t i = 0; i < segments.size(); ++i)
    {
        const auto previousRow = i == 0 ? 0 : segments[i - 1].firstRow;
        const auto previousOffset = i == 0 ? zlibHeaderBytes : segments[i - 1].streamOffset;
        ordered = ordered && segments[i].firstRow > previousRow && segments[i].firstRow < height
                  && segments[i].streamOffset > previousOffset && segments[i].streamOffset < streamSize;
    }

    if (! ordered)
        segments.clear();

    segments.insert (segments.begin(), Segment { 0, zlibHeaderBytes });
}

bool SegmentedPng::readHeader (const uint8_t* chunk, uint32_t length)
{
    if (length != 13)
        return false;

    const auto w = bigEndian32 (chunk), h = bigEndian32 (chunk + 4);
    const auto bitDepth = chunk[8], colourType = chunk[9], compression = chunk[10], filterMethod = chunk[11],
               interlace = chunk[12];
    constexpr uint8_t truecolourWithAlpha = 6;

    if (w == 0 || h == 0 || w > (uint32_t) maximumSide || h > (uint32_t) maximumSide || (juce::int64) w * (juce::int64) h > maximumPixels)
        return false;

    if (bitDepth != 8 || colourType != truecolourWithAlpha || compression != 0 || filterMethod != 0 || interlace != 0)
        return false;

    width = (int) w;
    height = (int) h;
    rowBytes = 1 + 4 * (size_t) width;
    return true;
}

void SegmentedPng::readSegmentTable (const uint8_t* chunk, uint32_t length)
{
    if (length % pngsegments::entryBytes != 0)
        return;

    segments.clear();

    for (uint32_t i = 0; i < length; i += pngsegments::entryBytes)
        segments.push_back ({ (int) std::min (bigEndian32 (chunk + i), (uint32_t) maximumSide), bigEndian32 (chunk + i + 4) });
}

int SegmentedPng::endRow (int segment) const noexcept
{
    return segment + 1 < getNumSegments() ? segments[(size_t) segment + 1].firstRow : height;
}

size_t SegmentedPng::endOffset (int segment) const noexcept
{
    return segment + 1 < getNumSegments() ? segments[(size_t) segment + 1].streamOffset : streamSize;
}

size_t SegmentedPng::getSegmentBytes (int segment) const noexcept
{
    if (! readable || segment < 0 || segment >= getNumSegments())
        return 0;

    return (size_t) (endRow (segment) - segments[(size_t) segment].firstRow) * rowBytes;
}

juce::Image SegmentedPng::createImage() const
{
    if (! readable)
        return {};

    juce::Image image (juce::Image::ARGB, width, height, false);
    image.getProperties()->set ("originalImageHadAlpha", true);
    adviseLargePages (image);
    return image;
}

bool SegmentedPng::decodeSegment (int segment, const juce::Image::BitmapData& pixels) const
{
    if (! readable || segment < 0 || segment >= getNumSegments() || pixels.pixelFormat != juce::Image::ARGB
        || pixels.pixelStride != 4 || pixels.width != width || pixels.height != height)
        return false;

    const auto firstRow = segments[(size_t) segment].firstRow, lastRow = endRow (segment);
    const auto filtered = inflateSegment (segment);

    if (filtered == nullptr)
        return false;

    // Above a segment's first row lies another segment, which may not be decoded yet.
    if (firstRow > 0 && filtered[0] > 1)
        return false;

    const auto pixelBytes = rowBytes - 1;
    const std::vector<uint8_t> zeros (pixelBytes, 0);
    populateRows (pixels, firstRow, lastRow);

    for (auto row = firstRow; row < lastRow; ++row)
    {
        auto* line = filtered.get() + (size_t) (row - firstRow) * rowBytes;
        const auto* prior = row == firstRow ? zeros.data() : line - pixelBytes;

        if (! pngrows::unfilterRgba (line[0], line + 1, prior, pixelBytes))
            return false;

        pngrows::rgbaToPremultipliedArgb (line + 1, pixels.getLinePointer (row), (size_t) width);
    }

    return true;
}

std::unique_ptr<uint8_t[]> SegmentedPng::inflateSegment (int segment) const
{
    // The segment's deflate blocks in one piece. All but the last end on the empty stored block
    // of a full flush, which leaves the stream on a byte boundary; an empty final stored block
    // after it makes the piece a whole deflate stream of its own.
    constexpr uint8_t finalEmptyBlock[] = { 0x01, 0x00, 0x00, 0xff, 0xff };
    const auto begin = segments[(size_t) segment].streamOffset, end = endOffset (segment);
    const auto isLast = segment + 1 == getNumSegments();
    std::vector<uint8_t> input;
    input.reserve (end - begin + (isLast ? 0 : sizeof (finalEmptyBlock)));

    // Each segment checks the chunks that start in its part of the data, so that every chunk is
    // checked once, whichever segments it holds bytes of.
    const auto checkFrom = segment == 0 ? (size_t) 0 : begin;
    const auto checkTo = isLast ? std::numeric_limits<size_t>::max() : end;
    constexpr uint8_t dataType[] = { 'I', 'D', 'A', 'T' };
    const auto typeChecksum = libdeflate_crc32 (0, dataType, sizeof (dataType));

    for (const auto& span : spans)
    {
        if (span.streamOffset >= checkFrom && span.streamOffset < checkTo
            && libdeflate_crc32 (typeChecksum, span.bytes, span.size) != span.checksum)
            return {};

        const auto from = std::max (begin, span.streamOffset), to = std::min (end, span.streamOffset + span.size);

        if (from < to)
            input.insert (input.end(), span.bytes + (from - span.streamOffset), span.bytes + (to - span.streamOffset));
    }

    if (! isLast)
        input.insert (input.end(), std::begin (finalEmptyBlock), std::end (finalEmptyBlock));

    const auto expected = (size_t) (endRow (segment) - segments[(size_t) segment].firstRow) * rowBytes;
    // Not cleared: every byte is written or the segment fails.
    std::unique_ptr<uint8_t[]> output (new uint8_t[expected]);
    std::unique_ptr<libdeflate_decompressor, decltype (&libdeflate_free_decompressor)> decompressor (libdeflate_alloc_decompressor(),
                                                                                                      &libdeflate_free_decompressor);
    size_t consumed = 0, produced = 0;

    if (decompressor == nullptr
        || libdeflate_deflate_decompress_ex (decompressor.get(), input.data(), input.size(), output.get(), expected, &consumed,
                                             &produced)
               != LIBDEFLATE_SUCCESS
        || produced != expected)
        return {};

    return output;
}

juce::Image SegmentedPng::decode() const
{
    auto image = createImage();

    if (image.isNull())
        return {};

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int segment = 0; segment < getNumSegments(); ++segment)
        if (! decodeSegment (segment, pixels))
            return {};

    return image;
}
} // namespace vandrel::ui
