// The knobs' scales in the 1x panel picture, which the window shows at 100 %. Each figure is
// drawn as the picture draws it and read back by matching it against the figures drawn eight
// times larger: a figure that matches another figure better than itself (a 5 that reads as a
// 6) is a wrong reading of the scale. The window at 75 % shows the same picture reduced, where
// the figures are six pixels high; they are read there as well, in every way the reduction can
// fall on them.
#include "Fonts.h"
#include "ScalePrint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>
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

// Pearson's correlation of two pictures of the same size, laid out the same way.
template <typename Pixels>
float correlation (const Pixels& a, const Pixels& b)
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
juce::Image drawn (const assetgen::Fonts& fonts, const juce::String& figure, float scale, bool narrow)
{
    const auto size = juce::roundToInt (16.0f * scale);
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    g.fillAll (plate);
    g.addTransform (juce::AffineTransform::scale (scale));
    // An odd place on the panel, as the scales' labels have.
    assetgen::ScalePrint::of (fonts, figure, scale, narrow).draw (g, { 8.3f, 7.6f }, scale, ink);
    return image;
}

// Both settings of the 1x picture's figures: the wider face, and the narrow one beside a
// neighbouring knob.
const bool settings[] = { false, true };

TEST (ScaleFigures, EveryFigureOfThe1xPictureReadsAsItself)
{
    assetgen::Fonts fonts;
    ASSERT_TRUE (fonts.load (juce::File (SOLVANE_FONT_PACKAGES_DIR))) << fonts.missing;

    for (const auto narrow : settings)
    {
        std::array<std::array<float, grid * grid>, 10> references;

        for (int digit = 0; digit < 10; ++digit)
            references[(size_t) digit] = inkGrid (drawn (fonts, juce::String (digit), 8.0f, narrow));

        for (int digit = 0; digit < 10; ++digit)
        {
            const auto seen = inkGrid (drawn (fonts, juce::String (digit), 1.0f, narrow));
            int best = -1;
            auto bestScore = -2.0f;

            for (int candidate = 0; candidate < 10; ++candidate)
                if (const auto score = correlation (seen, references[(size_t) candidate]); score > bestScore)
                {
                    bestScore = score;
                    best = candidate;
                }

            EXPECT_EQ (best, digit) << "the " << digit << " reads as a " << best << (narrow ? " set narrow" : "");
        }
    }
}

// The window at 75 % shows the 1x picture reduced, each four of its pixels drawn into three,
// so its figures are six pixels high there. Stretching so small a figure to a grid loses too
// much, so each is read against what every figure would look like at that size at best: the
// figure drawn eight times larger, each window pixel the mean of what it covers, moved by up
// to half a pixel of the picture (which sets figures on whole pixels) to where it fits best.
constexpr int windowSize = 14;
using WindowPixels = std::array<float, windowSize * windowSize>;

float inkLevel (juce::Colour colour)
{
    const auto plateLevel = plate.getPerceivedBrightness();
    const auto inkFull = plate.interpolatedWith (ink.withAlpha (1.0f), ink.getFloatAlpha()).getPerceivedBrightness();
    return (colour.getPerceivedBrightness() - plateLevel) / (inkFull - plateLevel);
}

// The 1x picture of a figure as the window at 75 % draws it, placed a number of the picture's
// pixels across and down, which picks one of the sixteen ways four pixels fall on three.
WindowPixels inWindowAt75 (const juce::Image& picture, int across, int down)
{
    juce::Image window (juce::Image::ARGB, windowSize, windowSize, true);
    {
        juce::Graphics g (window);
        g.fillAll (plate);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.addTransform (juce::AffineTransform::scale (0.75f));
        g.drawImageAt (picture, across, down);
    }

    WindowPixels pixels {};

    for (int y = 0; y < windowSize; ++y)
        for (int x = 0; x < windowSize; ++x)
            pixels[(size_t) (y * windowSize + x)] = inkLevel (window.getPixelAt (x, y));

    return pixels;
}

// The figure drawn eight times larger, reduced to the window's pixels by the mean of each
// pixel's area, with the picture moved across and down by that many of its pixels first.
WindowPixels idealInWindowAt75 (const std::vector<float>& large, int largeSize, float across, float down)
{
    constexpr float largePerWindowPixel = 8.0f / 0.75f;
    WindowPixels pixels {};

    for (int y = 0; y < windowSize; ++y)
        for (int x = 0; x < windowSize; ++x)
        {
            const auto left = (float) x * largePerWindowPixel - across * 8.0f;
            const auto top = (float) y * largePerWindowPixel - down * 8.0f;
            double sum = 0.0;
            int count = 0;

            for (auto ly = (int) std::floor (top); ly < (int) std::ceil (top + largePerWindowPixel); ++ly)
                for (auto lx = (int) std::floor (left); lx < (int) std::ceil (left + largePerWindowPixel); ++lx)
                {
                    if (juce::isPositiveAndBelow (lx, largeSize) && juce::isPositiveAndBelow (ly, largeSize))
                        sum += large[(size_t) (ly * largeSize + lx)];

                    ++count;
                }

            pixels[(size_t) (y * windowSize + x)] = (float) (sum / juce::jmax (1, count));
        }

    return pixels;
}


TEST (ScaleFigures, EveryFigureOfThe1xPictureReadsAsItselfInTheWindowAt75Percent)
{
    assetgen::Fonts fonts;
    ASSERT_TRUE (fonts.load (juce::File (SOLVANE_FONT_PACKAGES_DIR))) << fonts.missing;

    for (const auto narrow : settings)
    {
        const auto setting = juce::String (narrow ? " set narrow" : "");
        std::array<std::vector<float>, 10> large;
        int largeSize = 0;

        for (int digit = 0; digit < 10; ++digit)
        {
            const auto image = drawn (fonts, juce::String (digit), 8.0f, narrow);
            largeSize = image.getWidth();

            for (int y = 0; y < largeSize; ++y)
                for (int x = 0; x < largeSize; ++x)
                    large[(size_t) digit].push_back (inkLevel (image.getPixelAt (x, y)));
        }

        for (int digit = 0; digit < 10; ++digit)
        {
            const auto picture = drawn (fonts, juce::String (digit), 1.0f, narrow);

            for (int across = 0; across < 4; ++across)
                for (int down = 0; down < 4; ++down)
                {
                    const auto seen = inWindowAt75 (picture, across, down);
                    std::array<float, 10> scores;
                    scores.fill (-2.0f);

                    for (int candidate = 0; candidate < 10; ++candidate)
                        for (auto dx = -0.5f; dx <= 0.5f; dx += 0.25f)
                            for (auto dy = -0.5f; dy <= 0.5f; dy += 0.25f)
                                scores[(size_t) candidate] = std::max (
                                    scores[(size_t) candidate],
                                    correlation (seen, idealInWindowAt75 (large[(size_t) candidate], largeSize, (float) across + dx,
                                                                            (float) down + dy)));

                    const auto best = (int) (std::max_element (scores.begin(), scores.end()) - scores.begin());
                    EXPECT_EQ (best, digit) << "the " << digit << " reads as a " << best << setting << " placed " << across
                                            << ", " << down;

                    // A 6 whose hook meets its bowl is nearly an 8: each must be told from the
                    // other by a clear margin, not by the last digit of a score.
                    if (digit == 6 || digit == 8)
                    {
                        const auto other = digit == 6 ? 8 : 6;
                        EXPECT_GT (scores[(size_t) digit] - scores[(size_t) other], 0.012f)
                            << "the " << digit << " is barely told from a " << other << setting << " placed " << across << ", "
                            << down;
                    }
                }
        }
    }
}
} // namespace
