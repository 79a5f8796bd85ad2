/*
 * Precomputes a sheen strength for each column, scales the stripe part by a row factor, and shades
 * each non-transparent pixel in place: lighter towards warm white for a positive strength, darker
 * for a negative one.
 */
#include "GlassHighlight.h"

#include <cmath>
#include <vector>

namespace tarn
{
namespace
{
// Product of a rising and a falling soft step: close to 1 between from and to, 0.5 exactly at
// either end, close to 0 outside.
float stripe (const float u, const float from, const float to) noexcept
{
    constexpr float edge = 0.012f;
    return logistic (u - from, edge) * logistic (to - u, edge);
}

// Lightens towards the warm white (a screen blend), or darkens, by strength s.
juce::Colour shaded (const juce::Colour colour, const float s) noexcept
{
    const auto red = colour.getFloatRed();
    const auto green = colour.getFloatGreen();
    const auto blue = colour.getFloatBlue();

    // Screen blend: red 0.5 at s = 0.1 becomes 0.55. Green and blue use 0.98 and 0.94 of s, so
    // blue lightens least and the light turns warm.
    if (s > 0.0f)
        return juce::Colour::fromFloatRGBA (1.0f - (1.0f - s) * (1.0f - red), 1.0f - (1.0f - 0.98f * s) * (1.0f - green),
                                            1.0f - (1.0f - 0.94f * s) * (1.0f - blue), colour.getFloatAlpha());

    // Negative s scales each channel: s = -0.02 keeps 98%.
    return juce::Colour::fromFloatRGBA (red * (1.0f + s), green * (1.0f + s), blue * (1.0f + s), colour.getFloatAlpha());
}
} // namespace

float logistic (const float x, const float k) noexcept
{
    return 1.0f / (1.0f + std::exp (-x / k));
}

void applyGlassHighlight (juce::Image& image, const int rows)
{
    if (! image.isValid())
        return;

    const auto width = image.getWidth();
    // A negative count means every row; otherwise at most the image height.
    const auto count = rows < 0 ? image.getHeight() : juce::jmin (image.getHeight(), rows);

    if (width <= 0 || count <= 0)
        return;

    std::vector<float> band ((size_t) width), ramp ((size_t) width);

    for (int i = 0; i < width; ++i)
    {
        const auto u = ((float) i + 0.5f) / (float) width;
        const auto t = juce::jlimit (0.0f, 1.0f, (u - 0.3f) / 0.7f);
        band[(size_t) i] = 0.2f * stripe (u, 0.66f, 0.8f) + 0.26f * stripe (u, 0.835f, 0.985f);
        // Ramp: about -0.06 at the left edge (darkening), rising to 0.08 at the right; t is flat
        // at 0 up to u = 0.3.
        ramp[(size_t) i] = 0.08f * std::pow (t, 1.5f) - 0.06f * (1.0f - u);
    }

    const juce::Image::BitmapData pixels (image, 0, 0, width, count, juce::Image::BitmapData::readWrite);

    for (int j = 0; j < count; ++j)
    {
        // Row weight from about 1 at the top to 0.75 at the bottom.
        const auto v = 0.75f + 0.25f * (1.0f - ((float) j + 0.5f) / (float) count);

        for (int i = 0; i < width; ++i)
        {
            // At u = 0.9 in the top row: band 0.26 plus ramp 0.0575 gives s = 0.42 x 0.3175 =
            // about 0.13.
            const auto s = 0.42f * (v * band[(size_t) i] + ramp[(size_t) i]);

            // Near-zero strengths skip the pixel read and write.
            if (std::abs (s) < 0.0001f)
                continue;

            const auto colour = pixels.getPixelColour (i, j);

            if (colour.getAlpha() != 0)
                pixels.setPixelColour (i, j, shaded (colour, s));
        }
    }
}
} // namespace tarn
