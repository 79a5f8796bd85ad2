/*
 * Pixel helpers shared by the art generators: hash-based value noise, an in-place box blur of
 * float alpha maps, conversion of an alpha map into a tinted ARGB image, PNG and JPEG writers,
 * vertical stacking of frames into a strip, and an alpha-weighted luminance probe. Alpha maps are
 * row-major vectors of width × height floats indexed y * width + x, and both blurAlpha and
 * imageFromAlpha rely on that layout.
 */
#include "ImageTools.h"

#include "PngWriter.h"

namespace assetgen
{
float valueNoise (float x, float y, uint32_t seed)
{
    // Blends the hashed values at the four surrounding lattice corners; floor keeps negative
    // positions right, e.g. x = -0.5 gives x0 = -1 and fx = 0.5.
    const auto x0 = (int) std::floor (x);
    const auto y0 = (int) std::floor (y);
    const auto fx = x - (float) x0;
    const auto fy = y - (float) y0;
    // Smoothstep 3t² - 2t³ flattens the slope at each lattice point so cells join without creases;
    // fx = 0.25 gives sx = 0.0625 × 2.5 = 0.15625.
    const auto sx = fx * fx * (3.0f - 2.0f * fx);
    const auto sy = fy * fy * (3.0f - 2.0f * fy);

    const auto a = hashUnit (x0, y0, seed);
    const auto b = hashUnit (x0 + 1, y0, seed);
    const auto c = hashUnit (x0, y0 + 1, seed);
    const auto d = hashUnit (x0 + 1, y0 + 1, seed);

    const auto top = a + (b - a) * sx;
    const auto bottom = c + (d - c) * sx;
    return top + (bottom - top) * sy;
}

void blurAlpha (std::vector<float>& alpha, int width, int height, int radius, int passes)
{
    if (radius <= 0 || width <= 0 || height <= 0)
        return;

    // Scratch copy of the current row or column, sized for the longer side, so a line can be
    // overwritten in place while its unblurred values are still read.
    std::vector<float> line ((size_t) juce::jmax (width, height));
    const auto window = (float) (2 * radius + 1);

    auto blurLine = [&] (float* data, int count, int stride)
    {
        for (int i = 0; i < count; ++i)
            line[(size_t) i] = data[(size_t) (i * stride)];

        float sum = 0.0f;

        // Running sum over 2 × radius + 1 samples; indices past either end clamp to the edge
        // sample, so with radius 1 the first window is line[0] + line[0] + line[1].
        for (int i = -radius; i <= radius; ++i)
            sum += line[(size_t) juce::jlimit (0, count - 1, i)];

        for (int i = 0; i < count; ++i)
        {
            data[(size_t) (i * stride)] = sum / window;
            // Slides the window one step, adding the sample that enters and dropping the one that
            // leaves, so each output costs two additions whatever the radius.
            sum += line[(size_t) juce::jlimit (0, count - 1, i + radius + 1)];
            sum -= line[(size_t) juce::jlimit (0, count - 1, i - radius)];
        }
    };

    for (int pass = 0; pass < passes; ++pass)
    {
        for (int y = 0; y < height; ++y)
            blurLine (alpha.data() + (size_t) (y * width), width, 1);

        for (int x = 0; x < width; ++x)
            blurLine (alpha.data() + x, height, width);
    }
}

juce::Image imageFromAlpha (const std::vector<float>& alpha, int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Values pushed outside 0..1 by blurring or combining are clamped before they scale
            // the colour's own alpha.
            const auto a = juce::jlimit (0.0f, 1.0f, alpha[(size_t) (y * width + x)]);
            data.setPixelColour (x, y, colour.withMultipliedAlpha (a));
        }

    return image;
}

namespace
{
bool writeWith (juce::ImageFileFormat& format, const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && format.writeImageToStream (image, stream);
}
} // namespace

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && writeSegmentedPng (image, stream);
}

bool writeJpeg (const juce::Image& image, const juce::File& file, float quality)
{
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (quality);
    return writeWith (jpeg, image, file);
}

juce::Image stackFrames (const std::vector<juce::Image>& frames)
{
    if (frames.empty())
        return {};

    const auto width = frames.front().getWidth();
    const auto height = frames.front().getHeight();
    // The strip size comes from the first frame: three 80 × 80 frames give an 80 × 240 image, with
    // frame 2 at y = 160.
    juce::Image strip (juce::Image::ARGB, width, height * (int) frames.size(), true);
    juce::Graphics g (strip);

    for (size_t i = 0; i < frames.size(); ++i)
        g.drawImageAt (frames[i], 0, (int) i * height);

    return strip;
}

float averageLuminance (const juce::Image& image, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    double sum = 0.0, weight = 0.0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = data.getPixelColour (x, y);
            const auto a = c.getFloatAlpha();
            // Rec. 709 luma weights, scaled by alpha so transparent pixels count for nothing; an
            // empty or fully transparent area returns 0.
            sum += a * (0.2126 * c.getFloatRed() + 0.7152 * c.getFloatGreen() + 0.0722 * c.getFloatBlue());
            weight += a;
        }

    return weight > 0.0 ? (float) (sum / weight) : 0.0f;
}
} // namespace assetgen
