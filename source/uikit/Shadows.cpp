#include "Shadows.h"

#include <cmath>
#include <cstring>

namespace tarn
{
namespace
{
void drawBlurredPath (juce::Graphics& g, const juce::Path& path, const juce::Colour colour, const float radius)
{
    if (radius <= 0.5f)
    {
        if (g.isClipEmpty())
            return;

        g.setColour (colour);
        g.fillPath (path);
        return;
    }

    juce::DropShadow (colour, juce::roundToInt (radius), {}).drawForPath (g, path);
}
} // namespace

void drawDropShadow (juce::Graphics& g, const juce::Path& shape, const juce::Colour colour, const float dx,
                     const float dy, const float radius)
{
    auto moved = shape;
    moved.applyTransform (juce::AffineTransform::translation (dx, dy));
    drawBlurredPath (g, moved, colour, radius);
}

void drawInnerShadow (juce::Graphics& g, const juce::Path& shape, const juce::Colour colour, const float dx,
                      const float dy, const float radius)
{
    const auto margin = std::abs (dx) + 2.0f * radius + std::abs (dy) + 4.0f;

    // The shape cut out of a larger rectangle: a ring whose blurred inner edge falls inside it.
    juce::Path ring;
    ring.addRectangle (shape.getBounds().expanded (margin));
    ring.addPath (shape);
    ring.setUsingNonZeroWinding (false);
    ring.applyTransform (juce::AffineTransform::translation (dx, dy));

    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (shape);
    drawBlurredPath (g, ring, colour, radius);
}

namespace
{
RenderedShadow drawShadowDirectly (const juce::Point<int> size, const float cornerSize, const juce::DropShadow& shadow)
{
    const auto area = (juce::Rectangle<int> (size.x, size.y) + shadow.offset).expanded (shadow.radius + 1);
    RenderedShadow rendered { juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true), area.getPosition() };

    juce::Path shape;
    shape.addRoundedRectangle (juce::Rectangle<int> (size.x, size.y).toFloat(), cornerSize);

    juce::Graphics g (rendered.image);
    g.setOrigin (-area.getPosition());
    shadow.drawForPath (g, shape);
    return rendered;
}

// Where a row or column of the full image comes from in the compact one: up to the compact
// one's middle line as it is, then that line repeated, then the far side shifted back.
int sourceLine (const int line, const int middle, const int extra) noexcept
{
    return line <= middle ? line : line <= middle + extra ? middle : line - extra;
}
} // namespace

RenderedShadow renderRoundedRectangleShadow (const juce::Point<int> size, const float cornerSize,
                                             const juce::DropShadow& shadow)
{
    // JUCE blurs with 2 x radius passes of a three-pixel mean, so no pixel feels anything
    // further away than that. Past the corners every column of a rounded rectangle is the
    // same, and so is every column of its blurred shadow from that reach on; likewise for
    // rows. A card with the same corners, just large enough to have one such middle line each
    // way, gives every distinct line; the full shadow repeats the middle ones.
    const auto reach = (int) std::ceil (cornerSize) + 2 * shadow.radius + 2;
    const juce::Point<int> compactSize { juce::jmin (size.x, 2 * reach + 1), juce::jmin (size.y, 2 * reach + 1) };
    auto compact = drawShadowDirectly (compactSize, cornerSize, shadow);

    if (compactSize == size || ! compact.image.isValid())
        return compact;

    const auto extra = size - compactSize;
    const auto middle = shadow.radius + 1 + reach; // the compact card's middle line, in its image
    const auto& source = compact.image;
    RenderedShadow full { juce::Image (juce::Image::ARGB, source.getWidth() + extra.x, source.getHeight() + extra.y, false),
                          compact.origin };

    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData out (full.image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < out.height; ++y)
    {
        const auto sy = sourceLine (y, middle, extra.y);

        for (int x = 0; x < out.width; ++x)
            std::memcpy (out.getPixelPointer (x, y), in.getPixelPointer (sourceLine (x, middle, extra.x), sy),
                         (size_t) in.pixelStride);
    }

    return full;
}
} // namespace tarn
