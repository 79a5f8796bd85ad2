/*
 * Draws the bar in two layers. paint compares the cached image with the current physical scale and
 * pixel width and calls renderBackground only when they differ. renderBackground fills the
 * gradient, applies the glass highlight, then draws the mark and the name box's well through
 * paintMark. paintNameBox then runs on every paint and draws the outline, bank tag, preset name
 * and badge from the bar's current fields.
 */
#include "TopBar.h"

#include "uikit/FallbackText.h"
#include "uikit/Fonts.h"
#include "uikit/GlassHighlight.h"
#include "uikit/Palette.h"
#include "uikit/Shadows.h"

#include <cmath>

// The bar's drawing. Everything that never changes with the bar's state (the glass, the mark
// and the name box's well) is rendered once per physical scale and width into one image;
// paint draws that image and the few texts that change.
namespace tarn
{
namespace
{
constexpr float glassHeight = 39.0f;
constexpr float nameRight = 407.9f;
constexpr float scaleTolerance = 0.01f; // far below the 0.25 step between UI sizes

// The built-in mark, 20 x 20 at (14, 9.5), for a bar without a logo.
juce::Path monogramPath()
{
    // Each polygon's points lie on a 256 x 256 grid. The scale below maps that grid to 20 x 20, so
    // (187, 158) lands at about (28.6, 21.8).
    const float left[][2] = { { 0, 0 }, { 187, 0 }, { 187, 158 }, { 81, 52 }, { 23, 52 }, { 23, 256 }, { 0, 256 } };
    const float right[][2] = { { 69, 98 }, { 175, 204 }, { 233, 204 }, { 233, 0 }, { 256, 0 }, { 256, 256 }, { 69, 256 } };

    juce::Path path;

    // Each array becomes its own closed subpath, and the two are filled together as one path.
    for (const auto* polygon : { &left, &right })
    {
        path.startNewSubPath ((*polygon)[0][0], (*polygon)[0][1]);

        for (size_t i = 1; i < std::size (*polygon); ++i)
            path.lineTo ((*polygon)[i][0], (*polygon)[i][1]);

        path.closeSubPath();
    }

    // 0.078125 is 20 / 256, which shrinks the grid to the mark's 20 x 20 size before it is moved
    // to (14, 9.5).
    path.applyTransform (juce::AffineTransform::scale (0.078125f).translated (14.0f, 9.5f));
    return path;
}

juce::Path nameBoxPath()
{
    juce::Path path;
    path.addRoundedRectangle (TopBar::nameBoxBounds(), 3.0f);
    return path;
}
} // namespace

void TopBar::paint (juce::Graphics& g)
{
    // At 150 % this is 1.5, and a 1000-wide bar then needs a 1500-pixel image.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto width = (float) getWidth();

    // Rebuilds when there is no image yet, when the scale moved by more than the tolerance, or
    // when a resize changed the width in pixels.
    if (! backgroundCache.isValid() || std::abs (scale - backgroundScale) > scaleTolerance
        || backgroundCache.getWidth() != juce::roundToInt (width * scale))
        renderBackground (scale);

    g.drawImage (backgroundCache, getLocalBounds().toFloat());

    paintNameBox (g);
}

void TopBar::renderBackground (const float scale)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    backgroundScale = scale;
    // jmax keeps the image at least one pixel while the bar has no size. The image starts cleared
    // to transparent.
    backgroundCache = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt (width * scale)),
                                   juce::jmax (1, juce::roundToInt (height * scale)), true);

    {
        // This first context ends with its block, so its fills are finished before
        // applyGlassHighlight works on the image's pixels.
        juce::Graphics g (backgroundCache);
        g.addTransform (juce::AffineTransform::scale (scale));

        g.setGradientFill (juce::ColourGradient (palette::navyWarm, 0.0f, 0.0f, palette::navyDeepWarm, 0.0f,
                                                 glassHeight, false));
        g.fillRect (0.0f, 0.0f, width, height);

        g.setColour (palette::navyDeepWarm.darker (0.6f));
        // Below the glass: on a 40-high bar this is the last one-unit strip.
        g.fillRect (0.0f, glassHeight, width, height - glassHeight);
    }

    // The highlight is told the glass height in pixels, e.g. 78 rows at scale 2.
    applyGlassHighlight (backgroundCache, juce::roundToInt (glassHeight * scale));

    juce::Graphics g (backgroundCache);
    g.addTransform (juce::AffineTransform::scale (scale));
    paintMark (g);

    // The name box's well; its outline changes with the pointer and is drawn by paint.
    const auto well = nameBoxPath();
    g.setColour (palette::navyDeepWarm.darker (0.5f));
    g.fillPath (well);
    drawInnerShadow (g, well, juce::Colours::black, 0.0f, 1.0f, 3.0f);
}

void TopBar::paintMark (juce::Graphics& g) const
{
    // The mark may use the room up to 18 units left of the previous key.
    const auto markWidth = (float) prevKey.getX() - 18.0f;

    if (hasLogo && logo != nullptr)
    {
        logo->drawWithin (g, { 12.0f, 7.0f, markWidth, 25.0f },
                          juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid, 1.0f);
        return;
    }

    // The monogram is drawn when there is no logo, or when hasLogo is set but no drawable is held;
    // only the first case also gets the product name.
    g.setColour (palette::paperWarm);
    g.fillPath (monogramPath());

    if (! hasLogo)
    {
        g.setFont (fontFor (typeface::condensedBold, 16.0f, 0.08f));
        // The name starts right of the 20-wide monogram and stops 6 units before the previous key.
        // It may shrink to 70 % width before it is cut.
        g.drawFittedText (productName, 44, 8, juce::roundToInt ((float) prevKey.getX() - 50.0f), 23,
                          juce::Justification::centredLeft, 1, 0.7f);
    }
}

void TopBar::paintNameBox (juce::Graphics& g) const
{
    const auto box = nameBoxBounds();

    // The outline follows the pointer, so it is drawn here and kept out of the cached well.
    g.setColour (nameHover ? palette::steelWarm : palette::slateWarm);
    g.drawRoundedRectangle ({ 142.4f, 7.0f, 275.0f, 25.0f }, 3.0f, 1.0f);

    const auto badge = badgeBounds();
    // The text must end 8 units left of the badge when there is one.
    const auto right = badgeText.isEmpty() ? nameRight : badge.getX() - 8.0f;

    const auto tagFont = fontFor (typeface::condensedSemiBold, 10.0f, 0.12f);
    // Eight units of padding around the tag; with no tag the width is zero, so the name gets that
    // room.
    const auto tagWidth = bankTag.isEmpty() ? 0.0f : textWidth (tagFont, bankTag) + 8.0f;
    g.setFont (tagFont);
    g.setColour (palette::greyDarkWarm);
    drawText (g, bankTag, { right - tagWidth, box.getY(), tagWidth, box.getHeight() },
              juce::Justification::centredRight);

    g.setFont (fontFor (typeface::condensedSemiBold, 12.5f, 0.06f));
    g.setColour (palette::paperWarm);
    // The name box ends 4 units before the tag. With no badge and a 50-wide tag it is 407.9 - 50 -
    // 158.9 = 199 wide; jmax stops a negative width.
    drawText (g, presetName, { 154.9f, box.getY(), juce::jmax (0.0f, right - tagWidth - 158.9f), box.getHeight() },
              juce::Justification::centredLeft, true);

    if (badgeText.isEmpty())
        return;

    // The fill is 41 / 255 alpha, and the border 153 / 255.
    g.setColour (palette::amber.withAlpha ((juce::uint8) 41));
    g.fillRoundedRectangle (badge, 4.0f);
    g.setColour (palette::amber.withAlpha ((juce::uint8) 153));
    // Reducing by half a unit keeps the 1-unit stroke inside the badge's area.
    g.drawRoundedRectangle (badge.reduced (0.5f), 4.0f, 1.0f);

    const auto badgeFont = fontFor (typeface::condensedBold, 10.0f, 0.12f);
    const auto textBoxWidth = textWidth (badgeFont, badgeText) + 4.0f;
    g.setFont (badgeFont);
    g.setColour (palette::sand);
    // The text box is 4 units wider than the text and is centred in the badge.
    drawText (g, badgeText, badge.withSizeKeepingCentre (textBoxWidth, badge.getHeight()),
              juce::Justification::centredLeft);
}
} // namespace tarn
