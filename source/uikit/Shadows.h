#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tarn
{
// The soft shadow of the shape moved by (dx, dy), blurred over the radius; at a radius of
// 0.5 or less the moved shape is simply filled. Each call renders and blurs an image, so
// callers that paint often draw it into a cached image.
void drawDropShadow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, float dx, float dy,
                     float radius);

// A shadow cast inwards from the shape's edge, strongest on the side away from (dx, dy);
// nothing outside the shape is touched.
void drawInnerShadow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, float dx, float dy,
                      float radius);

// A shadow drawn once into an image, and where the image goes relative to its shape.
struct RenderedShadow
{
    juce::Image image;
    juce::Point<int> origin;
};

// What juce::DropShadow::drawForPath draws for a rounded rectangle of that size at (0, 0),
// pixel for pixel, without blurring the whole area: for overlays that draw the same card
// shadow on every paint.
RenderedShadow renderRoundedRectangleShadow (juce::Point<int> size, float cornerSize, const juce::DropShadow& shadow);
} // namespace tarn
