#pragma once

// Painting into images and looking at the result, for tests of what components draw.
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstring>

namespace solvane::test
{
// A transparent ARGB image of width x height units painted by paint (juce::Graphics&) at a
// scale of physical pixels per unit, the way a window at that display scale paints.
template <typename Painter>
juce::Image paintImage (int width, int height, Painter&& paint, float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * scale),
                       juce::roundToInt ((float) height * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    paint (g);
    return image;
}

// The component and its children as a window at that scale shows them.
inline juce::Image paintComponent (juce::Component& component, float scale = 1.0f)
{
    return paintImage (component.getWidth(), component.getHeight(),
                       [&component] (juce::Graphics& g) { component.paintEntireComponent (g, true); }, scale);
}

inline bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

// The first row whose stored bytes differ, or -1 when both images hold the same pixels in the
// same format (premultiplied as stored, so nothing is lost in comparing).
inline int firstDifferentRow (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return 0;

    const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly), second (b, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (first.getLinePointer (y), second.getLinePointer (y), (size_t) (a.getWidth() * first.pixelStride)) != 0)
            return y;

    return -1;
}

// A pixel of an ARGB image as stored, premultiplied: a translucent colour filled over nothing
// is stored exactly as storedColour gives it, which the unpremultiplied getPixelAt cannot
// give back for low alphas.
inline juce::uint32 storedPixel (const juce::Image& image, int x, int y)
{
    const juce::Image::BitmapData pixel (image, x, y, 1, 1);
    return reinterpret_cast<const juce::PixelARGB*> (pixel.data)->getNativeARGB();
}

inline juce::uint32 storedColour (juce::Colour colour)
{
    return colour.getPixelARGB().getNativeARGB();
}

// Pixels that are not fully transparent, in the area (the whole image when it is empty).
inline int inkedPixels (const juce::Image& image, juce::Rectangle<int> area = {})
{
    area = area.isEmpty() ? image.getBounds() : area.getIntersection (image.getBounds());
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

    return count;
}

// Pixels brighter than 0.6 (perceived), in an area: light text and marks on the dark cards
// and bars.
inline int brightPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt (x, y).getPerceivedBrightness() > 0.6f ? 1 : 0;

    return count;
}

// Mean colour of an area, red, green and blue 0..255.
inline std::array<float, 3> meanColour (const juce::Image& image, juce::Rectangle<int> area)
{
    std::array<float, 3> sum {};

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            sum[0] += pixel.getRed();
            sum[1] += pixel.getGreen();
            sum[2] += pixel.getBlue();
        }

    for (auto& channel : sum)
        channel /= (float) juce::jmax (1, area.getWidth() * area.getHeight());

    return sum;
}
} // namespace solvane::test
