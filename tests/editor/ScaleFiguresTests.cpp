// The knobs' scales in the 1x panel picture, which the window shows at 100 %. Each figure is
// drawn as the picture draws it and read back by matching it against the figures drawn eight
// times larger: a figure that matches another figure better than itself (a 5 that reads as a
// 6) is a wrong reading of the scale. At 75 % the picture is reduced further, below what this
// crude reading can tell apart; that size is judged by eye.
#include "Fonts.h"
#include "ScalePrint.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
const juce::Colour plate (0xff2b2320);
const juce::Colour ink (0xdbf2e6d2);
constexpr int grid = 24;

// How much ink each cell of a grid over the figure holds, 0 to 1.
std::array<float, grid * grid> inkGrid (const juce::Image& image)
{
    const auto plateLevel = plate.getPerceivedBrightness();
    const auto inkLevel = plate.interpolatedWith (ink.withAlpha (1.0f), ink.getFloatAlpha()).getPerceivedBrightness();
    auto brightness = [&] (int x, int y)
    {
        return juce::jlimit (0.0f, 1.0f, (image.getPixelAt (x, y).getPerceivedBrightness() - plateLevel) / (inkLevel - plateLevel));
    };

    // A reduced picture's strokes are fainter: the ink is measured against its brightest.
    auto brightest = 0.0f;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            brightest = std::max (brightest, brightness (x, y));

    auto level = [&] (int x, int y) { return brightest > 0.0f ? brightness (x, y) / brightest : 0.0f; };
    juce::Rectangle<int> inked;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (level (x, y) > 0.3f)
                inked = inked.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : inked.getUnion ({ x, y, 1, 1 });

    std::array<float, grid * grid> cells {};

    if (inked.isEmpty())
        return cells;

    // Bilinear samples of the box, so a figure two pixels wide still fills the grid.
    for (int gy = 0; gy < grid; ++gy)
        for (int gx = 0; gx < grid; ++gx)
        {
            const auto fx = (float) inked.getX() - 0.5f + ((float) gx + 0.5f) / grid * (float) inked.getWidth();
            const auto fy = (float) inked.getY() - 0.5f + ((float) gy + 0.5f) / grid * (float) inked.getHeight();
            const auto x0 = (int) std::floor (fx), y0 = (int) std::floor (fy);
            const auto ax = fx - (float) x0, ay = fy - (float) y0;
            auto at = [&] (int x, int y) { return juce::isPositiveAndBelow (x, image.getWidth()) && juce::isPositiveAndBelow (y, image.getHeight()) ? level (x, y) : 0.0f; };
            cells[(size_t) (gy * grid + gx)] = (at (x0, y0) * (1 - ax) + at (x0 + 1, y0) * ax) * (1 - ay)
                                             + (at (x0, y0 + 1) * (1 - ax) + at (x0 + 1, y0 + 1) * ax) * ay;
        }

    return cells;
}

float correlation (const std::array<float, grid * grid>& a, const std::array<float, grid * grid>& b)
{
    double meanA = 0, meanB = 0;

    for (size_t i = 0; i < a.size(); ++i)
    {
        meanA += a[i];
        meanB += b[i];
    }

    meanA /= (double) a.size();
    meanB /= (double) b.size();
    double ab = 0, aa = 0, bb = 0;

    for (size_t i = 0; i < a.size(); ++i)
    {
        ab += (a[i] - meanA) * (b[i] - meanB);
        aa += (a[i] - meanA) * (a[i] - meanA);
        bb += (b[i] - meanB) * (b[i] - meanB);
    }

    return aa > 0 && bb > 0 ? (float) (ab / std::sqrt (aa * bb)) : 0.0f;
}

// The figure as the picture drawn at scale holds it, at its size there.
juce::Image drawn (const assetgen::Fonts& fonts, const juce::String& figure, float scale)
{
    const auto size = juce::roundToInt (16.0f * scale);
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    g.fillAll (plate);
    g.addTransform (juce::AffineTransform::scale (scale));
    // An odd place on the panel, as the scales' labels have.
    assetgen::ScalePrint::of (fonts, figure, scale).draw (g, { 8.3f, 7.6f }, scale, ink);
    return image;
}

TEST (ScaleFigures, EveryFigureOfThe1xPictureReadsAsItself)
{
    assetgen::Fonts fonts;
    ASSERT_TRUE (fonts.load (juce::File (SOLVANE_FONT_PACKAGES_DIR))) << fonts.missing;

    std::array<std::array<float, grid * grid>, 10> references;

    for (int digit = 0; digit < 10; ++digit)
        references[(size_t) digit] = inkGrid (drawn (fonts, juce::String (digit), 8.0f));

    for (int digit = 0; digit < 10; ++digit)
    {
        const auto seen = inkGrid (drawn (fonts, juce::String (digit), 1.0f));
        int best = -1;
        auto bestScore = -2.0f;

        for (int candidate = 0; candidate < 10; ++candidate)
            if (const auto score = correlation (seen, references[(size_t) candidate]); score > bestScore)
            {
                bestScore = score;
                best = candidate;
            }

        EXPECT_EQ (best, digit) << "the " << digit << " reads as a " << best;
    }
}
} // namespace
