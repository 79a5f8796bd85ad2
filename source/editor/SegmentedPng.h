#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The panel's own PNG reader, for the kind the asset generator writes: 8-bit RGBA, not
// interlaced, its rows in segments that inflate independently (PngSegments.h). A window's
// first picture at 2x waits for tens of megabytes of image strips; this reader inflates each
// segment in one pass with libdeflate and undoes the filters in SSE2, several times faster
// than JUCE's reader (libpng and zlib, row by row), and the segments of one strip can go to
// different threads. What it does
// not take (another kind of PNG, damaged chunks) is left to JUCE's reader.
namespace vandrel::ui
{
class SegmentedPng
{
public:
    // Reads the chunk structure; the bytes must outlive this object. A file without the
    // segment chunk is one segment.
    SegmentedPng (const void* data, size_t size);

    // An 8-bit RGBA PNG without interlacing, with image data.
    bool isReadable() const noexcept { return readable; }

    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }
    int getNumSegments() const noexcept { return (int) segments.size(); }

    // Filtered bytes a segment inflates to: what decoding it costs.
    size_t getSegmentBytes (int segment) const noexcept;

    // An ARGB image of the PNG's size to decode into, not cleared.
    juce::Image createImage() const;

    // Decodes a segment's rows into `pixels` (an image from createImage) as JUCE's own reader
    // gives them. Any thread; the segments of one image may decode at once on several. False
    // when the data is damaged, with some of the segment's rows possibly written.
    bool decodeSegment (int segment, const juce::Image::BitmapData& pixels) const;

    // Every segment on this thread; a null image when the data is damaged.
    juce::Image decode() const;

private:
    struct Span
    {
        const uint8_t* bytes = nullptr;
        size_t size = 0;
        size_t streamOffset = 0;
        uint32_t checksum = 0;
    };

    struct Segment
    {
        int firstRow = 0;
        size_t streamOffset = 0;
    };

    void readChunks (const uint8_t* bytes, size_t size);
    bool readHeader (const uint8_t* chunk, uint32_t length);
    void readSegmentTable (const uint8_t* chunk, uint32_t length);
    // The segment's filtered rows; null when its data is damaged.
    std::unique_ptr<uint8_t[]> inflateSegment (int segment) const;
    int endRow (int segment) const noexcept;
    size_t endOffset (int segment) const noexcept;

    bool readable = false;
    int width = 0;
    int height = 0;
    size_t rowBytes = 0;
    size_t streamSize = 0;
    std::vector<Span> spans;
    std::vector<Segment> segments;
};
} // namespace vandrel::ui
