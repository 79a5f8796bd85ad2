/*
 * Tests the glass highlight, which shades rows of an image from the top, and the shadow helpers.
 * Drop and inner shadows are drawn into small images and compared with hand-painted expectations
 * or checked at chosen pixels. A rounded-rectangle card shadow must equal the library's drop
 * shadow pixel for pixel at several card sizes. The highlight tests start from an opaque mid grey,
 * so any change shows as a difference in colour or brightness.
 */
#include <uikit/GlassHighlight.h>
#include <uikit/Shadows.h>

#include "ImageChecks.h"

#include <gtest/gtest.h>

namespace
{
using solvane::test::inkedPixels;
using solvane::test::paintImage;
using solvane::test::sameImage;

// The constructor is told not to clear because the next line fills every pixel anyway.
juce::Image filled (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, false);
    image.clear (image.getBounds(), colour);
    return image;
}

const juce::Colour midGrey { 0xff606060 };

TEST (GlassHighlight, NothingChangesWithoutRowsOrPixels)
{
    auto image = filled (50, 10, midGrey);
    // A row count of 0 leaves every pixel as it was.
    tarn::applyGlassHighlight (image, 0);
    EXPECT_TRUE (sameImage (image, filled (50, 10, midGrey)));

    juce::Image empty;
    // An invalid image stays invalid even when all rows are asked for.
    tarn::applyGlassHighlight (empty, -1);
    EXPECT_FALSE (empty.isValid());

    // Transparent pixels stay untouched.
    juce::Image clear (juce::Image::ARGB, 50, 10, true);
    tarn::applyGlassHighlight (clear, -1);
    EXPECT_EQ (inkedPixels (clear), 0);
}

TEST (GlassHighlight, RowsAreCutToTheImageAndOnlyThoseChange)
{
    auto all = filled (200, 40, midGrey);
    auto tooMany = filled (200, 40, midGrey);
    // -1 and a count above the height both mean every row, so the two images come out the same.
    tarn::applyGlassHighlight (all, -1);
    tarn::applyGlassHighlight (tooMany, 1000);
    EXPECT_TRUE (sameImage (all, tooMany));

    auto top = filled (200, 40, midGrey);
    tarn::applyGlassHighlight (top, 30);

    // Row 35 lies below the 30 shaded rows, so it keeps the plain grey; every seventh column is
    // sampled.
    for (int x = 0; x < 200; x += 7)
        EXPECT_EQ (top.getPixelAt (x, 35), midGrey) << x;
}

TEST (GlassHighlight, DarkOnTheLeftStripesOnTheRightStrongestAtTheTop)
{
    constexpr int width = 1000;
    auto image = filled (width, 40, midGrey);
    // 39 of the 40 rows are shaded, so on this 1000-pixel width each column x sits at x / 10
    // percent.
    tarn::applyGlassHighlight (image, 39);

    const auto brightness = [&image] (int x, int y) { return image.getPixelAt (x, y).getPerceivedBrightness(); };
    const auto grey = midGrey.getPerceivedBrightness();

    EXPECT_LT (brightness (10, 0), grey);          // the ramp darkens the left
    EXPECT_GT (brightness (730, 0), grey);         // first stripe, 66 % to 80 %
    EXPECT_GT (brightness (910, 0), grey);         // second stripe, 83.5 % to 98.5 %
    // Column 820 is at 82 %, between the first stripe's end at 80 % and the second's start at 83.5
    // %, so it is darker than 910 at 91 %.
    EXPECT_GT (brightness (910, 0), brightness (820, 0)); // a gap between the stripes
    EXPECT_GT (brightness (730, 0), brightness (730, 38)); // fading towards the bottom
    EXPECT_EQ (image.getPixelAt (500, 39), midGrey);        // the bottom line is left alone

    // The sheen is warm: red gains more than blue.
    const auto stripe = image.getPixelAt (910, 0);
    EXPECT_GT (stripe.getRed() - midGrey.getRed(), stripe.getBlue() - midGrey.getBlue());
    // The highlight keeps an opaque image fully opaque.
    EXPECT_EQ (stripe.getAlpha(), 255);
}

juce::Path square (float x, float y, float size)
{
    juce::Path path;
    path.addRectangle (x, y, size, size);
    return path;
}

TEST (Shadows, SmallRadiusFillsTheMovedShape)
{
    const auto image = paintImage (40, 40, [] (juce::Graphics& g)
    {
        // A radius of 0.5 is small enough that the shadow is just the square moved by (5, 3) and
        // filled, matching a plain 10 × 10 fill at (15, 13).
        tarn::drawDropShadow (g, square (10.0f, 10.0f, 10.0f), juce::Colours::black, 5.0f, 3.0f, 0.5f);
    });

    const auto expected = paintImage (40, 40, [] (juce::Graphics& g)
    {
        g.setColour (juce::Colours::black);
        g.fillRect (15, 13, 10, 10);
    });

    EXPECT_TRUE (sameImage (image, expected));
}

TEST (Shadows, DropShadowSpreadsAroundTheMovedShape)
{
    const auto image = paintImage (60, 60, [] (juce::Graphics& g)
    {
        // The square covers y 20 to 30, and with offset (0, 6) its copy covers 26 to 36, so y 31
        // is inside the copy and y 39 gets only blur.
        tarn::drawDropShadow (g, square (20.0f, 20.0f, 10.0f), juce::Colours::black, 0.0f, 6.0f, 6.0f);
    });

    EXPECT_GT (image.getPixelAt (25, 31).getAlpha(), 0);       // below the shape, inside the moved copy
    EXPECT_GT (image.getPixelAt (25, 39).getAlpha(), 0);       // blurred past the moved copy's edge
    // y 20 is 6 pixels above the moved copy and gets only blur, so it is weaker than y 30 inside
    // the copy.
    EXPECT_GT (image.getPixelAt (25, 30).getAlpha(), image.getPixelAt (25, 20).getAlpha()); // weaker above
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0);
}

TEST (Shadows, InnerShadowStaysInsideAndFallsFromTheEdgeAwayFromTheOffset)
{
    const auto image = paintImage (60, 60, [] (juce::Graphics& g)
    {
        tarn::drawInnerShadow (g, square (10.0f, 10.0f, 40.0f), juce::Colours::black, 0.0f, 2.0f, 3.0f);
    });

    // Nothing outside the shape.
    EXPECT_EQ (inkedPixels (image, { 0, 0, 60, 10 }), 0);
    // With the strip above the square, this and the next check cover the 10-pixel bands below it
    // and to its left.
    EXPECT_EQ (inkedPixels (image, { 0, 50, 60, 10 }), 0);
    EXPECT_EQ (inkedPixels (image, { 0, 0, 10, 60 }), 0);

    // Offset downwards: the shadow falls from the top edge, and the middle stays clear.
    EXPECT_GT (image.getPixelAt (30, 10).getAlpha(), image.getPixelAt (30, 49).getAlpha());
    EXPECT_GT (image.getPixelAt (30, 10).getAlpha(), 100);
    // The centre is 20 pixels from every edge, far beyond the radius of 3, so it stays clear.
    EXPECT_EQ (image.getPixelAt (30, 30).getAlpha(), 0);
}
} // namespace

namespace
{
TEST (Shadows, CardShadowIsJucesDropShadowPixelForPixel)
{
    const juce::DropShadow style { juce::Colours::black.withAlpha ((juce::uint8) 115), 30, { 0, 8 } };

    // Large cards are made from a small one; small ones are drawn as they are.
    for (const auto& size : { juce::Point<int> (1180, 560), juce::Point<int> (960, 420), juce::Point<int> (157, 157),
                              juce::Point<int> (158, 90), juce::Point<int> (40, 30) })
    {
        // Every size, whichever way the card shadow is built for it, is compared with the same
        // directly drawn reference.
        const auto shadow = tarn::renderRoundedRectangleShadow (size, 16.0f, style);
        // The card moved by the offset and grown by radius plus one on each side: for 40 × 30 that
        // is (0, 8, 40, 30) grown by 31, giving origin (-31, -23) and size 102 × 92.
        const auto area = (juce::Rectangle<int> (size.x, size.y) + style.offset).expanded (style.radius + 1);
        ASSERT_EQ (shadow.origin, area.getPosition());

        const auto direct = paintImage (area.getWidth(), area.getHeight(), [&] (juce::Graphics& g)
        {
            juce::Path card;
            card.addRoundedRectangle (0.0f, 0.0f, (float) size.x, (float) size.y, 16.0f);
            // Moving the origin by minus the area's position draws the card where it really sits,
            // inside an image whose top-left is the area's corner, as shadow.image is laid out.
            g.setOrigin (-area.getPosition());
            style.drawForPath (g, card);
        });

        EXPECT_TRUE (sameImage (shadow.image, direct)) << size.x << " x " << size.y;
    }
}
} // namespace
