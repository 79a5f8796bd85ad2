// The panel's own PNG reader against JUCE's: the same stored pixels for every embedded PNG
// and for plain PNGs of every filter type, segments that decode on their own in any order,
// and damaged files refused without a crash, leaving the last word to JUCE's reader.
#include "AssetNames.h"
#include "ImageChecks.h"
#include "PngWriter.h"
#include "editor/PanelImages.h"
#include "editor/SegmentedPng.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <vector>

namespace
{
using solvane::test::firstDifferentRow;
using vandrel::ui::SegmentedPng;

juce::MemoryBlock embedded (const juce::String& fileName)
{
    int size = 0;
    const auto* data = vandrel::ui::resourceByFileName (fileName, size);
    return data != nullptr ? juce::MemoryBlock (data, (size_t) size) : juce::MemoryBlock();
}

juce::Image decodedByJuce (const juce::MemoryBlock& file)
{
    return juce::ImageFileFormat::loadFrom (file.getData(), file.getSize());
}

juce::Image decodedByPanel (const juce::MemoryBlock& file)
{
    return SegmentedPng (file.getData(), file.getSize()).decode();
}

// Clear, opaque and translucent pixels in smooth and noisy runs, as the art has them, of a
// width that is no multiple of four pixels.
juce::Image testArt (int width, int height, bool withAlpha)
{
    juce::Image image (withAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, true);
    juce::Random random (1234);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto band = (x / 13 + y / 7) % 4;
            const auto alpha = (juce::uint8) (band == 0 ? 0 : band == 1 ? 255 : random.nextInt (256));
            const auto smooth = (juce::uint8) ((x * 3 + y * 5) & 0xff);
            image.setPixelAt (x, y, juce::Colour (smooth, (juce::uint8) random.nextInt (256), (juce::uint8) (255 - smooth), alpha));
        }

    return image;
}

juce::MemoryBlock segmentedPng (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE (assetgen::writeSegmentedPng (image, out));
    return out.getMemoryBlock();
}

// An RGBA PNG whose rows all use one filter type, through libpng itself.
juce::MemoryBlock libpngWithFilter (const juce::Image& image, int filter)
{
    juce::MemoryOutputStream out;
    auto* png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    auto* info = png_create_info_struct (png);

    png_set_write_fn (png, &out, [] (png_structp p, png_bytep data, png_size_t size)
                      { static_cast<juce::MemoryOutputStream*> (png_get_io_ptr (p))->write (data, size); },
                      nullptr);
    png_set_IHDR (png, info, (png_uint_32) image.getWidth(), (png_uint_32) image.getHeight(), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                  PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_filter (png, PNG_FILTER_TYPE_BASE, filter);
    png_write_info (png, info);

    std::vector<png_byte> row ((size_t) image.getWidth() * 4);

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto colour = image.getPixelAt (x, y);
            row[(size_t) x * 4 + 0] = colour.getRed();
            row[(size_t) x * 4 + 1] = colour.getGreen();
            row[(size_t) x * 4 + 2] = colour.getBlue();
            row[(size_t) x * 4 + 3] = colour.getAlpha();
        }

        png_write_row (png, row.data());
    }

    png_write_end (png, info);
    png_destroy_write_struct (&png, &info);
    return out.getMemoryBlock();
}

// A chunk's checksum over its type and data, as a writer stores it.
juce::uint32 chunkChecksum (const juce::uint8* chunk, juce::uint32 length)
{
    return (juce::uint32) crc32 (0, chunk + 4, (uInt) length + 4);
}

// The file with every chunk's checksum made right again after its bytes were changed.
juce::MemoryBlock withChecksumsMended (juce::MemoryBlock file)
{
    auto* bytes = static_cast<juce::uint8*> (file.getData());

    for (size_t position = 8; position + 12 <= file.getSize();)
    {
        const auto length = juce::ByteOrder::bigEndianInt (bytes + position);

        if (length > file.getSize() - position - 12)
            break;

        const auto checksum = chunkChecksum (bytes + position, length);

        for (int i = 0; i < 4; ++i)
            bytes[position + 8 + length + (size_t) i] = (juce::uint8) (checksum >> (24 - 8 * i));

        position += length + 12;
    }

    return file;
}

// The file's chunks again, with the segment table's bytes replaced (dropped when empty).
juce::MemoryBlock withSegmentTable (const juce::MemoryBlock& file, const std::vector<juce::uint32>& entries)
{
    const auto* bytes = static_cast<const juce::uint8*> (file.getData());
    juce::MemoryOutputStream out;
    out.write (bytes, 8);

    for (size_t position = 8; position + 12 <= file.getSize();)
    {
        const auto length = juce::ByteOrder::bigEndianInt (bytes + position);
        const auto isTable = std::memcmp (bytes + position + 4, "seGM", 4) == 0;

        if (! isTable)
            out.write (bytes + position, length + 12);
        else if (! entries.empty())
        {
            out.writeIntBigEndian ((int) (entries.size() * 4));
            out.write ("seGM", 4);

            for (const auto entry : entries)
                out.writeIntBigEndian ((int) entry);

            out.writeIntBigEndian (0);
        }

        position += length + 12;
    }

    return withChecksumsMended (out.getMemoryBlock());
}

std::vector<juce::uint32> segmentTable (const juce::MemoryBlock& file)
{
    const auto* bytes = static_cast<const juce::uint8*> (file.getData());

    for (size_t position = 8; position + 12 <= file.getSize();)
    {
        const auto length = juce::ByteOrder::bigEndianInt (bytes + position);

        if (std::memcmp (bytes + position + 4, "seGM", 4) == 0)
        {
            std::vector<juce::uint32> entries;

            for (size_t i = 0; i < length; i += 4)
                entries.push_back (juce::ByteOrder::bigEndianInt (bytes + position + 8 + i));

            return entries;
        }

        position += length + 12;
    }

    return {};
}
} // namespace

TEST (SegmentedPng, EveryEmbeddedPngDecodesAsJucesReaderDecodesIt)
{
    for (const auto& name : testassets::assetFileNames())
    {
        if (! name.endsWith (".png"))
            continue;

        const auto file = embedded (name);
        const SegmentedPng png (file.getData(), file.getSize());
        ASSERT_TRUE (png.isReadable()) << name;

        size_t filteredBytes = 0;

        for (int segment = 0; segment < png.getNumSegments(); ++segment)
            filteredBytes += png.getSegmentBytes (segment);

        EXPECT_EQ (filteredBytes, (size_t) png.getHeight() * (1 + 4 * (size_t) png.getWidth())) << name;
        EXPECT_EQ (firstDifferentRow (png.decode(), decodedByJuce (file)), -1) << name;
    }

    // The large strips come in pieces that several threads can share.
    const auto gain = embedded ("gain_2x.png");
    EXPECT_GT (SegmentedPng (gain.getData(), gain.getSize()).getNumSegments(), 20);
}

TEST (SegmentedPng, SegmentsDecodeOnTheirOwnInAnyOrder)
{
    const auto file = embedded ("output_2x.png");
    const SegmentedPng png (file.getData(), file.getSize());
    ASSERT_GT (png.getNumSegments(), 2);

    auto image = png.createImage();
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        for (int segment = png.getNumSegments(); --segment >= 0;)
            ASSERT_TRUE (png.decodeSegment (segment, pixels)) << segment;

        EXPECT_FALSE (png.decodeSegment (png.getNumSegments(), pixels));
        EXPECT_FALSE (png.decodeSegment (-1, pixels));
    }

    EXPECT_EQ (firstDifferentRow (image, decodedByJuce (file)), -1);

    // Pixels of another size or format are never written.
    juce::Image other (juce::Image::ARGB, png.getWidth(), png.getHeight() - 1, true);
    EXPECT_FALSE (png.decodeSegment (0, juce::Image::BitmapData (other, juce::Image::BitmapData::writeOnly)));
}

// Plain PNGs, as other writers make them, use every filter type; the reader undoes each one.
TEST (SegmentedPng, EveryFilterTypeOfPlainPngsDecodesAsJuceDecodesIt)
{
    const auto art = testArt (67, 41, true);

    for (const auto filter : { PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH, PNG_ALL_FILTERS })
    {
        const auto file = libpngWithFilter (art, filter);
        const SegmentedPng png (file.getData(), file.getSize());
        EXPECT_TRUE (png.isReadable()) << filter;
        EXPECT_EQ (png.getNumSegments(), 1) << filter;
        EXPECT_EQ (firstDifferentRow (png.decode(), decodedByJuce (file)), -1) << filter;
    }
}

// What the generator writes reads back exactly as JUCE's own writer and reader round-trip the
// same picture; pictures without alpha are left to JUCE's reader.
TEST (SegmentedPng, GeneratorFilesReadBackAsJucesOwnRoundTrip)
{
    for (const auto withAlpha : { true, false })
    {
        const auto art = testArt (301, 500, withAlpha);
        juce::MemoryOutputStream juceFile;
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (art, juceFile));
        const auto expected = decodedByJuce (juceFile.getMemoryBlock());

        const auto file = segmentedPng (art);
        EXPECT_EQ (firstDifferentRow (decodedByJuce (file), expected), -1) << withAlpha;

        const SegmentedPng png (file.getData(), file.getSize());
        EXPECT_EQ (png.isReadable(), withAlpha);

        if (withAlpha)
        {
            EXPECT_EQ (png.getNumSegments(), 3);
            EXPECT_EQ (firstDifferentRow (png.decode(), expected), -1);
        }
    }
}

TEST (SegmentedPng, ATableThatDoesNotFitTheImageIsIgnored)
{
    const auto file = segmentedPng (testArt (301, 500, true));
    const auto table = segmentTable (file);
    ASSERT_EQ (table.size(), 4u);
    const auto expected = decodedByPanel (file);
    ASSERT_TRUE (expected.isValid());

    const std::vector<std::vector<juce::uint32>> tables {
        {},                                          // no table: one segment
        { table[0], table[1], table[0], table[1] },  // not increasing
        { 500, table[1] },                           // a row past the image
        { table[0], 0x7fffffff },                    // an offset past the data
        { table[0], 1 },                             // inside the zlib header
        { table[0] }                                 // not whole entries
    };

    for (size_t i = 0; i < tables.size(); ++i)
    {
        const auto changed = withSegmentTable (file, tables[i]);
        const SegmentedPng png (changed.getData(), changed.getSize());
        EXPECT_EQ (png.getNumSegments(), 1) << i;
        EXPECT_EQ (firstDifferentRow (png.decode(), expected), -1) << i;
    }

    // A table that points into the middle of the compressed data decodes nothing wrong.
    const auto shifted = withSegmentTable (file, { table[0], table[1] + 3, table[2], table[3] });
    const auto result = decodedByPanel (shifted);
    EXPECT_TRUE (result.isNull() || firstDifferentRow (result, expected) == -1);
}

TEST (SegmentedPng, DamagedFilesAreRefusedWithoutACrash)
{
    const auto file = segmentedPng (testArt (97, 211, true));
    const auto expected = decodedByPanel (file);
    ASSERT_TRUE (expected.isValid());

    // Cut anywhere: the reader refuses, or has every byte it needs.
    for (size_t size = 0; size < file.getSize(); size += 61)
    {
        const SegmentedPng png (file.getData(), size);
        const auto image = png.decode();
        EXPECT_TRUE (image.isNull() || firstDifferentRow (image, expected) == -1) << size;
    }

    // Flipped bits anywhere: the chunk checksums refuse them, or they lie in a chunk the reader
    // can do without (a damaged segment table is left out, as readers leave out any damaged
    // ancillary chunk).
    for (size_t offset = 8; offset < file.getSize(); offset += 37)
    {
        auto damaged = file;
        static_cast<juce::uint8*> (damaged.getData())[offset] ^= 0x5a;
        const SegmentedPng png (damaged.getData(), damaged.getSize());
        const auto image = png.decode();
        EXPECT_TRUE (image.isNull() || firstDifferentRow (image, expected) == -1) << offset;
    }

    // Flipped bits in the compressed rows with the checksums made to fit: no crash, and
    // nothing read outside the data.
    for (size_t offset = 60; offset < file.getSize() - 20; offset += 97)
    {
        auto damaged = file;
        static_cast<juce::uint8*> (damaged.getData())[offset] ^= 0x5a;
        damaged = withChecksumsMended (damaged);
        const SegmentedPng png (damaged.getData(), damaged.getSize());
        const auto image = png.decode();
        EXPECT_TRUE (image.isNull() || image.getBounds() == expected.getBounds()) << offset;
    }

    // Headers it does not take: another signature, width 0, 16 bits, no alpha, interlaced, far
    // too wide.
    // Bytes of the header: width at 16, bit depth at 24, colour type at 25, interlace at 28.
    const std::vector<std::pair<size_t, juce::uint8>> headerChanges { { 1, 'X' }, { 19, 0 }, { 24, 16 },
                                                                      { 25, 2 }, { 28, 1 }, { 17, 0x7f } };

    for (const auto& [offset, value] : headerChanges)
    {
        auto changed = file;
        static_cast<juce::uint8*> (changed.getData())[offset] = value;
        changed = withChecksumsMended (changed);

        const SegmentedPng png (changed.getData(), changed.getSize());
        EXPECT_FALSE (png.isReadable()) << offset;
        EXPECT_TRUE (png.decode().isNull()) << offset;
    }

    EXPECT_FALSE (SegmentedPng (nullptr, 100).isReadable());
}
