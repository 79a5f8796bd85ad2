/*
 * Paints the quick-start card from the top down: a fading orange band, then the logo or the
 * product name in type, then the heading and hint line. After that it paints every tile through
 * paintTile and ends with a centred hint below them. paintTile takes each tile's rectangle from
 * tileBounds and switches fill, border and summary colour on the selection. Because of this, a
 * select followed by repaint is all it takes to move the highlight. Check::drawTickBox draws the
 * start-up toggle's box in the same palette.
 */
#include "QuickStartPanel.h"

#include "uikit/Fonts.h"
#include "uikit/GlassPainters.h"
#include "uikit/Palette.h"

namespace vandrel::ui
{
namespace palette = tarn::palette;
namespace typeface = tarn::typeface;
using tarn::fontFor;

namespace
{
constexpr const char* productName = "SOLVANE";

// Draws one line of text with its left edge at x, through the shared anchored text helper.
void drawLine (juce::Graphics& g, const juce::String& text, float x, float y, float height, const juce::Font& font,
               juce::Colour colour)
{
    tarn::drawTextAnchored (g, text, x, y, height, tarn::anchor::left, font, colour);
}

// Keeps the text on a single line inside the area. It squeezes the text to as little as 90 percent
// of its width, then cuts it short if it still does not fit.
void drawFitted (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, const juce::Font& font,
                 juce::Colour colour)
{
    g.setFont (font);
    g.setColour (colour);
    g.drawFittedText (text, area, juce::Justification::centredLeft, 1, 0.9f);
}
} // namespace

void QuickStartPanel::paint (juce::Graphics& g)
{
    // Both gradient ends share x 550, so the band varies only downward. It runs from partly
    // transparent orange at the top edge to fully transparent 60 pixels down.
    g.setGradientFill (juce::ColourGradient (palette::orange.withAlpha ((juce::uint8) 41), 550.0f, 0.0f,
                                             palette::orange.withAlpha ((juce::uint8) 0), 550.0f, 60.0f, false));
    g.fillRect (0, 0, panelWidth, 60);

    // The logo is fitted inside the rectangle, placed at its left edge and centred vertically.
    if (logo != nullptr)
        logo->drawWithin (g, { 30.0f, 16.0f, 122.0f, 49.0f },
                          juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid, 1.0f);
    else
        drawLine (g, productName, 30.0f, 22.0f, 40.0f, fontFor (typeface::condensedBold, 34.0f, 0.04f),
                  palette::cream);

    drawLine (g, "QUICK START", 176.0f, 26.0f, 32.0f, fontFor (typeface::condensedSemiBold, 22.0f, 0.18f),
              palette::paperWarm);
    drawLine (g, "Pick a starting point. Every tile is a factory preset you can tweak and save.", 30.0f, 72.0f,
              24.0f, fontFor (typeface::semiBold, 14.0f, 0.0f), palette::mistWarm);

    for (int i = 0; i < (int) tiles.size(); ++i)
        paintTile (g, i);

    // Centred horizontally on x 490 rather than left-aligned like the heading lines.
    tarn::drawTextAnchored (g, juce::String ("Click the ") + productName + " logo to open this again", 490.0f, 419.0f,
                            24.0f, tarn::anchor::centre, fontFor (typeface::semiBold, 12.0f, 0.02f),
                            palette::greyWarm);
}

void QuickStartPanel::paintTile (juce::Graphics& g, const int index)
{
    const auto& tile = tiles[(size_t) index];
    const auto area = tileBounds (index);
    const auto x = (float) area.getX();
    const auto y = (float) area.getY();
    const auto isSelected = index == selected;

    // Selected and unselected tiles use two different fixed fills.
    g.setColour (juce::Colour (isSelected ? 0xe0263049 : 0xd00c1120));
    g.fillRoundedRectangle (area.toFloat(), 6.0f);

    if (isSelected)
    {
        g.setColour (palette::orange);
        // The outline is shifted by half a pixel and drawn one pixel smaller than the 334 by 128
        // tile. This keeps the stroke inside the tile. The selected tile's outline is orange and
        // thicker.
        g.drawRoundedRectangle (x + 0.5f, y + 0.5f, 333.0f, 127.0f, 6.0f, 1.5f);
    }
    else
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 31));
        g.drawRoundedRectangle (x + 0.5f, y + 0.5f, 333.0f, 127.0f, 6.0f, 1.0f);
    }

    drawLine (g, tile.title, x + 22.0f, y + 18.0f, 30.0f, fontFor (typeface::condensedSemiBold, 21.0f, 0.1f),
              palette::paperWarm);
    drawFitted (g, tile.description, { area.getX() + 22, area.getY() + 52, 294, 22 },
                fontFor (typeface::semiBold, 14.0f, 0.0f), palette::paperWarm.withAlpha ((juce::uint8) 217));
    // The selected tile's summary is lit in sand: the dark espresso meant for bright chips
    // would vanish on the tile's dark blue.
    drawFitted (g, tile.summary, { area.getX() + 22, area.getY() + 86, 294, 20 },
                fontFor (typeface::semiBold, 12.0f, 0.02f), isSelected ? palette::sand : palette::greyWarm);
}

void QuickStartPanel::Check::drawTickBox (juce::Graphics& g, juce::Component&, const float x, const float y,
                                          const float w, const float h, const bool ticked, const bool,
                                          const bool shouldDrawButtonAsHighlighted, const bool)
{
    // Inset by one pixel on each side, with width and height never below zero. A component smaller
    // than two pixels gives an empty box rather than a negative one.
    const juce::Rectangle<float> box (x + 1.0f, y + 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f));

    g.setColour (ticked ? palette::orange
                        : juce::Colours::white.withAlpha (shouldDrawButtonAsHighlighted ? 0.18f : 0.1f));
    g.fillRoundedRectangle (box, 3.0f);

    // An unticked box gets only a faint outline and no mark, and the method returns early.
    if (! ticked)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 89));
        g.drawRoundedRectangle (box, 3.0f, 1.0f);
        return;
    }

    juce::Path mark;
    // The tick's three points are fractions of the box, so it scales with any box size. It starts
    // a quarter in and halfway down, dips to about three quarters down, and rises to the upper
    // right.
    mark.startNewSubPath (box.getX() + 0.24f * box.getWidth(), box.getY() + 0.5f * box.getHeight());
    mark.lineTo (box.getX() + 0.43f * box.getWidth(), box.getBottom() - 0.27f * box.getHeight());
    mark.lineTo (box.getRight() - 0.2f * box.getWidth(), box.getY() + 0.27f * box.getHeight());

    g.setColour (juce::Colours::white);
    // Rounded joints and ends keep the two-pixel stroke smooth at the tick's corner.
    g.strokePath (mark, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace vandrel::ui
