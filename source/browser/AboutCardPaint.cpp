/*
 * Paints the about card in three parts. First a rounded, clipped background with a tinted left
 * panel. Then the left column with its wordmark, name and tagline. Last, the label and value rows
 * from rowsTop() down, the same top that resized() uses to place the keys under them.
 */
#include "AboutCard.h"

#include "uikit/FallbackText.h"
#include "uikit/Fonts.h"

namespace tarn
{
namespace
{
constexpr int leftWidth = 340;
using aboutCardLayout::columnX;
using aboutCardLayout::rowHeight;

// Sets the font and colour on g before drawing; both stay set for whatever is drawn next.
void drawIn (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font,
             juce::Colour colour, juce::Justification justification)
{
    g.setFont (font);
    g.setColour (colour);
    drawText (g, text, area, justification);
}
} // namespace

void AboutCard::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = (float) getHeight();

    {
        // The rounded clip and the gradient fills are undone at the end of this block, so the left
        // column and the rows drawn after it are not clipped to the corners.
        const juce::Graphics::ScopedSaveState state (g);
        juce::Path clip;
        clip.addRoundedRectangle (getLocalBounds().toFloat(), 16.0f);
        g.reduceClipRegion (clip);

        const juce::Rectangle<float> left (0.0f, 0.0f, (float) leftWidth, h);
        // A diagonal tint over the panel, then a sheen that fades out over the top half, then a
        // 1-pixel divider on the panel's right edge.
        g.setGradientFill (juce::ColourGradient (palette::slateWarm.withAlpha ((juce::uint8) 235), 0.0f, 0.0f,
                                                 palette::navyDeepWarm.withAlpha ((juce::uint8) 140), (float) leftWidth,
                                                 h, false));
        g.fillRect (left);
        g.setGradientFill (juce::ColourGradient (palette::cream.withAlpha ((juce::uint8) 15), 0.0f, 0.0f,
                                                 palette::cream.withAlpha ((juce::uint8) 0), 0.0f, h / 2.0f, false));
        g.fillRect (left);
        g.setColour (palette::cream.withAlpha ((juce::uint8) 26));
        g.fillRect (juce::Rectangle<float> ((float) leftWidth - 1.0f, 0.0f, 1.0f, h));
    }

    paintLeftColumn (g);

    // u is the width beyond 416, split 34% for labels and 66% for values. Example: width 960 gives
    // u 544, label width 184.96, values at x 565 and 359 pixels wide.
    const auto u = juce::jmax (0, w - 416);
    const auto labelWidth = juce::jmax (0.0f, 0.34f * (float) u);
    const auto valueX = juce::roundToInt ((float) columnX + 0.34f * (float) u);
    const auto valueWidth = juce::roundToInt (juce::jmax (0.0f, (float) u - 0.34f * (float) u));
    auto y = rowsTop();

    for (const auto& row : rows)
    {
        drawIn (g, row.label, { (float) columnX, (float) y, labelWidth, (float) rowHeight },
                fontFor (typeface::condensedSemiBold, 15.0f, 0.04f), palette::greyWarm,
                juce::Justification::centredLeft);

        g.setFont (fontFor (typeface::condensedSemiBold, 16.0f, 0.03f));
        g.setColour (row.highlighted ? palette::sand : palette::paperWarm);
        // One line only, squeezed down to 90% width before the text is cut short.
        g.drawFittedText (row.value, { valueX, y, valueWidth, rowHeight }, juce::Justification::centredLeft, 1, 0.9f);

        g.setColour (palette::cream.withAlpha ((juce::uint8) 23));
        // A hairline along the bottom of each row, u pixels long from columnX.
        g.fillRect (columnX, y + rowHeight - 1, u, 1);
        y += rowHeight;
    }

    g.setColour (palette::cream.withAlpha ((juce::uint8) 26));
    // A divider 96 pixels above the card's bottom edge.
    g.fillRect (columnX, getHeight() - 96, u, 1);
}

void AboutCard::paintLeftColumn (juce::Graphics& g)
{
    // With a wordmark, the wordmark fills a 128-high box starting at c − 115 and the name moves to
    // c + 39. Without one, the name starts at c − 38. The tagline always sits 56 pixels below the
    // name's top.
    const auto c = (float) getHeight() / 2.0f;
    auto y = c - 38.0f;

    if (info.wordmark != nullptr)
    {
        info.wordmark->drawWithin (g, { 36.0f, c - 115.0f, 268.0f, 128.0f }, juce::RectanglePlacement::centred, 1.0f);
        y = c + 39.0f;
    }

    const juce::Rectangle<float> nameArea (36.0f, y, 268.0f, 40.0f);

    // Any non-null name drawable replaces the name text, even one that holds nothing.
    if (info.nameDrawable != nullptr)
        info.nameDrawable->drawWithin (g, nameArea, juce::RectanglePlacement::centred, 1.0f);
    else
        drawIn (g, info.productName, nameArea, fontFor (typeface::condensedBlack, 40.0f, 0.06f), palette::paperWarm,
                juce::Justification::centred);

    drawIn (g, info.tagline, { 12.0f, y + 56.0f, 316.0f, 20.0f }, fontFor (typeface::condensedSemiBold, 15.0f, 0.16f),
            palette::greyLightWarm, juce::Justification::centred);
}
} // namespace tarn
