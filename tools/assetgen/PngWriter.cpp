/*
 * Encodes a JUCE image as a PNG whose compressed rows fall into segments that each inflate without
 * the bytes before them. writeSegmentedPng turns each row into straight RGB or RGBA bytes, tries
 * the allowed filters with filterRow and keeps the lowest-scoring one, then feeds it to a single
 * Compressor. After about rawBytesPerSegment raw bytes, a full flush cuts the stream, and the next
 * row's number and the compressed offset so far go into a table. The chunks are written only after
 * compression ends, because the table chunk comes before the IDAT data and is complete only then.
 */
#include "PngWriter.h"

#include "editor/PngSegments.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <vector>

namespace assetgen
{
namespace
{
constexpr uint8_t signature[] = { 137, 80, 78, 71, 13, 10, 26, 10 };
// Compressed data is cut into IDAT chunks of at most 65536 bytes: for example, 150000 bytes give
// chunks of 65536, 65536 and 18928.
constexpr size_t idatBytes = 1u << 16;
// None, Sub and Up only. Average and Paeth compress the panel art about 1 % better, but undoing
// them goes one pixel after another at several times the cost, and a window's first picture
// waits for that decoding.
constexpr int filterTypes = 3;

// Most significant byte first, as PNG stores its four-byte numbers: 0x00010203 appends 0, 1, 2, 3.
void appendBigEndian (std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back ((uint8_t) (value >> shift));
}

void writeChunk (juce::OutputStream& out, const char* type, const uint8_t* data, size_t size)
{
    // The CRC covers the four type bytes and then the data, never the length field.
    auto crc = crc32 (0, reinterpret_cast<const Bytef*> (type), 4);

    // Skipped for an empty chunk such as IEND, so its null data pointer never reaches crc32 or
    // write.
    if (size > 0)
        crc = crc32 (crc, data, (uInt) size);

    out.writeIntBigEndian ((int) size);
    out.write (type, 4);

    if (size > 0)
        out.write (data, size);

    out.writeIntBigEndian ((int) crc);
}

// Straight channels, as JUCE's own PNG writer takes them from the image.
void readRow (const juce::Image::BitmapData& pixels, int y, int channels, uint8_t* row)
{
    for (int x = 0; x < pixels.width; ++x)
    {
        const auto colour = pixels.getPixelColour (x, y);
        *row++ = colour.getRed();
        *row++ = colour.getGreen();
        *row++ = colour.getBlue();

        // Alpha is appended only for RGBA output, so each row is width × channels bytes.
        if (channels == 4)
            *row++ = colour.getAlpha();
    }
}

// One row through one filter type; returns libpng's measure of how well it will compress,
// the sum of the bytes taken as signed magnitudes.
size_t filterRow (int type, const std::vector<uint8_t>& row, const std::vector<uint8_t>& prior, int channels, uint8_t* out)
{
    size_t sum = 0;

    for (size_t i = 0; i < row.size(); ++i)
    {
        // The same channel one pixel back, or zero for the first pixel, as PNG's filters take
        // bytes outside the row.
        const int left = i >= (size_t) channels ? row[i - (size_t) channels] : 0;
        // prior is all zeros for the first row, so Up then scores the same as None.
        const int above = prior[i];
        int predicted = 0;

        if (type == 1)
            predicted = left;
        else if (type == 2)
            predicted = above;

        // The difference wraps modulo 256, and the decoder adds it back modulo 256.
        const auto value = (uint8_t) (row[i] - predicted);
        out[i] = value;
        // Bytes of 128 and up count as negatives: 250 counts 6 and 3 counts 3, so small changes
        // either way score low.
        sum += value < 128 ? value : 256u - value;
    }

    return sum;
}

// One deflate stream for the whole image; output gathers every compressed byte, so its size is the
// offset at which the next segment starts.
struct Compressor
{
    Compressor() { deflateInit2 (&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_FILTERED); }
    ~Compressor() { deflateEnd (&stream); }

    // Copying is deleted because two copies would both end the same z_stream.
    Compressor (const Compressor&) = delete;
    Compressor& operator= (const Compressor&) = delete;

    void add (const uint8_t* data, size_t size, int flush)
    {
        std::array<uint8_t, 1 << 16> buffer;
        stream.next_in = const_cast<Bytef*> (data);
        stream.avail_in = (uInt) size;

        // A pass that fills the whole buffer may leave output still pending, so the loop runs
        // until a pass leaves room; this also drains a flush or finish completely.
        do
        {
            stream.next_out = buffer.data();
            stream.avail_out = (uInt) buffer.size();
            deflate (&stream, flush);
            output.insert (output.end(), buffer.data(), buffer.data() + (buffer.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    }

    // Zero-initialised, so zalloc and zfree are null and zlib uses its default allocator.
    z_stream stream {};
    std::vector<uint8_t> output;
};
} // namespace

bool writeSegmentedPng (const juce::Image& image, juce::OutputStream& out)
{
    if (image.isNull())
        return false;

    const auto channels = image.hasAlphaChannel() ? 4 : 3;
    const auto width = image.getWidth(), height = image.getHeight();
    const auto rowBytes = (size_t) width * (size_t) channels;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    // best and candidate hold one more byte, the filter type that leads each filtered row.
    std::vector<uint8_t> row (rowBytes), prior (rowBytes, 0), best (rowBytes + 1), candidate (rowBytes + 1), table;
    Compressor compressor;
    size_t segmentBytes = 0;
    bool segmentStart = false;

    for (int y = 0; y < height; ++y)
    {
        readRow (pixels, y, channels, row.data());

        // A segment's first row must not need the row above: that belongs to another segment.
        size_t bestSum = SIZE_MAX;

        for (int type = 0; type < (segmentStart ? 2 : filterTypes); ++type)
        {
            candidate[0] = (uint8_t) type;

            // Only a strictly smaller sum replaces best, so the lowest type wins a tie: an
            // all-zero row scores 0 under None and keeps None.
            if (const auto sum = filterRow (type, row, prior, channels, candidate.data() + 1); sum < bestSum)
            {
                bestSum = sum;
                // A swap rather than a copy; the old best bytes left in candidate are overwritten
                // by the next try.
                best.swap (candidate);
            }
        }

        compressor.add (best.data(), best.size(), Z_NO_FLUSH);
        segmentBytes += best.size();
        prior.swap (row);
        segmentStart = false;

        // The y + 1 < height test keeps a segment from opening after the last row, where it would
        // be empty.
        if (segmentBytes >= vandrel::ui::pngsegments::rawBytesPerSegment && y + 1 < height)
        {
            // A full flush ends on a byte boundary and drops deflate's history, so inflating from
            // here needs none of the earlier bytes.
            compressor.add (nullptr, 0, Z_FULL_FLUSH);
            // Each entry is eight bytes, the next segment's first row and then its compressed
            // offset: a cut after row 99 at 40000 bytes adds 100 and 40000.
            appendBigEndian (table, (uint32_t) (y + 1));
            appendBigEndian (table, (uint32_t) compressor.output.size());
            segmentBytes = 0;
            segmentStart = true;
        }
    }

    compressor.add (nullptr, 0, Z_FINISH);

    std::vector<uint8_t> header;
    appendBigEndian (header, (uint32_t) width);
    appendBigEndian (header, (uint32_t) height);
    // 8 bits per channel, colour type 6 (RGBA) or 2 (RGB), then deflate compression, adaptive
    // filtering and no interlacing.
    header.insert (header.end(), { 8, (uint8_t) (channels == 4 ? 6 : 2), 0, 0, 0 });

    out.write (signature, sizeof (signature));
    writeChunk (out, "IHDR", header.data(), header.size());

    // An image too small to reach one cut gets no table chunk and is an ordinary PNG.
    if (! table.empty())
        writeChunk (out, vandrel::ui::pngsegments::chunkType, table.data(), table.size());

    const auto& data = compressor.output;

    for (size_t start = 0; start < data.size(); start += idatBytes)
        writeChunk (out, "IDAT", data.data() + start, std::min (idatBytes, data.size() - start));

    writeChunk (out, "IEND", nullptr, 0);
    return true;
}
} // namespace assetgen
