/*
 * Draws the plate in layers: the blurred backdrop under a dark wash over the whole plate, the
 * cached card layer, then the parts that change with focus, hover and tags, and last the two key
 * bodies. drawCardLayer keeps the unchanging card, its shadow, title, labels, well bodies and key
 * shadows in one image at the display's pixel scale, and redraws it only when the area or the
 * scale changes. Every rectangle comes from the plate's layout methods, so what is painted matches
 * what is hit-tested.
 */
#include "PresetMetaPlate.h"

#include "uikit/FallbackText.h"
#include "uikit/Fonts.h"
#include "uikit/GlassPainters.h"
#include "uikit/Palette.h"
#include "uikit/Shadows.h"

#include <cmath>

namespace tarn
{
namespace
{
using palette::glassTint::black;
using palette::glassTint::cream;
using presetMetaPlate::tagFont;

juce::Path roundedPath (juce::Rectangle<float> area, float corner)
{
    juce::Path path;
    path.addRoundedRectangle (area, corner);
    return path;
}

// A field's sunken well; its outline (below) shows the focus and is drawn afresh.
void drawWellBody (juce::Graphics& g, const juce::Rectangle<int> well)
{
    const auto shape = roundedPath (well.toFloat(), 5.0f);

    g.setColour (palette::navyDeepWarm.withAlpha ((juce::uint8) 140));
    g.fillPath (shape);
    drawInnerShadow (g, shape, black ((juce::uint8) 115), 0.0f, 1.0f, 3.0f);
}

// A focused well gets a faint 2-pixel amber halo just outside it and a stronger amber outline; an
// unfocused one a faint cream outline. Reducing by 0.5 puts the 1-pixel line on pixel centres.
void drawWellOutline (juce::Graphics& g, const juce::Rectangle<int> well, const bool focused)
{
    const auto area = well.toFloat();

    if (focused)
    {
        g.setColour (palette::amber.withAlpha ((juce::uint8) 31));
        g.drawRoundedRectangle (area.expanded (1.0f), 6.0f, 2.0f);
        g.setColour (palette::amber.withAlpha ((juce::uint8) 140));
    }
    else
    {
        g.setColour (cream ((juce::uint8) 23));
    }

    g.drawRoundedRectangle (area.reduced (0.5f), 5.0f, 1.0f);
}

// A key's shadow never changes, so it is drawn once with the card; its body follows the hover.
void drawKeyShadow (juce::Graphics& g, const juce::Rectangle<int> key)
{
    drawDropShadow (g, roundedPath (key.toFloat(), 5.0f), black ((juce::uint8) 115), 0.0f, 2.0f, 6.0f);
}

// A vertical cream gradient whose stops both rise by 0.06 on hover, a top highlight, and, for the
// accent key, an amber outline and sand label.
void drawKeyBody (juce::Graphics& g, const juce::Rectangle<int> key, const juce::String& text, const bool hovered,
                  const bool accent)
{
    const auto area = key.toFloat();
    const auto shape = roundedPath (area, 5.0f);
    const auto lift = hovered ? 0.06f : 0.0f;

    g.setGradientFill (juce::ColourGradient (cream (0.16f + lift), 0.0f, area.getY(), cream (0.04f + lift), 0.0f,
                                             area.getBottom(), false));
    g.fillPath (shape);
    drawInnerShadow (g, shape, cream ((juce::uint8) 64), 0.0f, 1.0f, 0.0f);

    g.setColour (accent ? palette::amber.withAlpha ((juce::uint8) 115) : cream ((juce::uint8) 46));
    g.drawRoundedRectangle (area.reduced (0.5f), 5.0f, 1.0f);

    g.setColour (accent ? palette::sand : palette::paperWarm);
    g.setFont (fontFor (typeface::condensedBold, 10.0f, 0.2f));
    drawText (g, text, area, juce::Justification::centred);
}

// Four stacked circles: a faint halo 18 across, a dark recess 13 across dropped 2 pixels, a
// radial-gradient head 12 across lit from its upper left, and a dark rim 11 across.
void drawScrew (juce::Graphics& g, const float x, const float y)
{
    const auto circle = [x, y] (float diameter, float dy = 0.0f)
    {
        return juce::Rectangle<float> (diameter, diameter).withCentre ({ x, y + dy });
    };

    g.setColour (cream ((juce::uint8) 15));
    g.fillEllipse (circle (18.0f));
    g.setColour (black ((juce::uint8) 153));
    g.fillEllipse (circle (13.0f, 2.0f));

    juce::ColourGradient head (palette::mistLightWarm, x - 1.8f, y - 2.4f, palette::steelMidWarm, x - 1.8f + 9.6f,
                               y - 2.4f, true);
    head.addColour (0.5625, palette::greyLightWarm);
    g.setGradientFill (head);
    g.fillEllipse (circle (12.0f));

    g.setColour (black ((juce::uint8) 115));
    g.drawEllipse (circle (11.0f), 1.0f);
}

// The label is left-anchored in a 12-pixel band starting at y.
void drawLabel (juce::Graphics& g, const char* text, const int x, const int y)
{
    drawTextAnchored (g, text, (float) x, (float) y, 12.0f, anchor::left,
                      fontFor (typeface::condensedSemiBold, 9.0f, 0.3f), palette::greyLightWarm);
}
} // namespace

// The backdrop, snapshotted at half size, is stretched back over the plate with high-quality
// resampling.
void PresetMetaPlate::paint (juce::Graphics& g)
{
    const auto whole = getLocalBounds().toFloat();

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    if (backdrop.isValid())
        g.drawImage (backdrop, whole, juce::RectanglePlacement::stretchToFit);

    // A 60% navy wash dims everything behind the card.
    g.setColour (palette::navyDeepWarm.withAlpha (0.6f));
    g.fillRect (whole);

    drawCardLayer (g);
    paintFields (g);
    paintTagRow (g);

    // The key bodies come last, over the shadows cached in the card layer, since only they react
    // to hover.
    drawKeyBody (g, cancelKey(), "CANCEL", hover == hoverCancel, false);
    drawKeyBody (g, saveKey(), "SAVE", hover == hoverSave, true);
}

// The card plus its shadow image, which extends past the card by the shadow's origin offset;
// drawCardLayer caches exactly this area.
juce::Rectangle<int> PresetMetaPlate::cardLayerBounds() const
{
    const auto card = cardBounds();
    return card.getUnion ({ card.getX() + cardShadowOrigin.x, card.getY() + cardShadowOrigin.y, cardShadow.getWidth(),
                            cardShadow.getHeight() });
}

void PresetMetaPlate::drawCardLayer (juce::Graphics& g)
{
    // Everything of the card that no hover, focus or typing changes, drawn once per size and
    // display scale at full resolution: a repaint then costs a copy, not shadows and blurs.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto area = cardLayerBounds();

    // Rebuilt when the card moves with a resize or the display's pixel scale changes: at scale 2 a
    // 560×400 area becomes a 1120×800 image.
    if (! cardLayer.isValid() || cardLayerScale != scale || cardLayerArea != area)
    {
        cardLayer = juce::Image (juce::Image::ARGB, juce::jmax (1, (int) std::ceil ((float) area.getWidth() * scale)),
                                 juce::jmax (1, (int) std::ceil ((float) area.getHeight() * scale)), true);
        juce::Graphics layer (cardLayer);
        layer.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // Translating by the area's origin, then scaling, lets paintCardLayer draw in plate
        // coordinates into the image.
        layer.addTransform (juce::AffineTransform::translation (-area.toFloat().getPosition()).scaled (scale));
        paintCardLayer (layer);
        cardLayerScale = scale;
        cardLayerArea = area;
    }

    g.setOpacity (1.0f); // an image is drawn at the opacity of the colour last set
    // The inverse of the layer's transform: shrink by the scale and move back to the area's
    // origin, so one image pixel lands on one physical pixel.
    g.drawImageTransformed (cardLayer, juce::AffineTransform::scale (1.0f / scale)
                                           .translated (area.toFloat().getPosition()));
}

void PresetMetaPlate::paintCardLayer (juce::Graphics& g)
{
    const auto card = cardBounds();
    paintCard (g, card);

    drawTextAnchored (g, title.toUpperCase(), (float) card.getX() + 34.0f, (float) card.getY() + 24.0f, 18.0f,
                      anchor::left, fontFor (typeface::condensedBold, 15.0f, 0.16f), palette::paperWarm);

    // A 1-pixel rule that fades in from transparent to 22% cream at its middle and out again,
    // spanning the wells' width.
    juce::ColourGradient rule (cream (0.0f), (float) card.getX() + 34.0f, 0.0f, cream (0.0f),
                               (float) card.getX() + 446.0f, 0.0f, false);
    rule.addColour (0.5, cream (0.22f));
    g.setGradientFill (rule);
    g.fillRect (card.getX() + 34, card.getY() + 50, 412, 1);

    drawLabel (g, "NAME", card.getX() + 34, card.getY() + 64);
    drawLabel (g, "CATEGORY", card.getX() + 298, card.getY() + 64);
    drawLabel (g, "TAGS", card.getX() + 34, card.getY() + 122);
    drawLabel (g, "DESCRIPTION", card.getX() + 34, card.getY() + 180);

    for (const auto& well : { nameWell(), categoryPill(), tagsWell(), descriptionWell() })
        drawWellBody (g, well);

    drawKeyShadow (g, cancelKey());
    drawKeyShadow (g, saveKey());
}

void PresetMetaPlate::paintCard (juce::Graphics& g, const juce::Rectangle<int> card)
{
    const auto area = card.toFloat();
    const auto shape = roundedPath (area, 10.0f);

    if (cardShadow.isValid())
        g.drawImageAt (cardShadow, card.getX() + cardShadowOrigin.x, card.getY() + cardShadowOrigin.y);

    {
        // Inside the card's rounded outline the backdrop is drawn again at plate coordinates, so
        // the card's glass lines up with what lies behind it, under a vertical tint and a sheen
        // from the top-left corner.
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (shape);

        if (backdrop.isValid())
            g.drawImage (backdrop, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);

        g.setGradientFill (juce::ColourGradient (palette::slateWarm.withAlpha (0.72f), 0.0f, area.getY(),
                                                 palette::navyDeepWarm.withAlpha (0.82f), 0.0f, area.getBottom(), false));
        g.fillRect (area);

        g.setGradientFill (juce::ColourGradient (cream (0.10f), area.getX(), area.getY(), cream (0.0f),
                                                 area.getX() + 62.016f, area.getY() + 105.7312f, false));
        g.fillRect (area);

        // Faint 1-pixel vertical lines every 3 pixels give the face a fine line pattern.
        g.setColour (cream (0.015f));

        for (auto x = card.getX(); x < card.getRight(); x += 3)
            g.fillRect (x, card.getY(), 1, card.getHeight());
    }

    drawInnerShadow (g, shape, cream (0.28f), 0.0f, 1.0f, 0.0f);

    g.setColour (cream (0.12f));
    // Two outlines: a light one inset by 1.5 (477×293 is the card less 3) and a dark one on the
    // edge (479×295 is the card less 1).
    g.drawRoundedRectangle (area.getX() + 1.5f, area.getY() + 1.5f, 477.0f, 293.0f, 9.0f, 1.0f);
    g.setColour (black (0.6f));
    g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, 479.0f, 295.0f, 10.0f, 1.0f);

    // Screws 17 pixels in from each corner: 480 − 17 = 463 and 296 − 17 = 279.
    for (const auto& screw : { juce::Point<float> (17.0f, 17.0f), { 463.0f, 17.0f }, { 17.0f, 279.0f },
                               { 463.0f, 279.0f } })
        drawScrew (g, area.getX() + screw.x, area.getY() + screw.y);
}

// Outlines follow the focus, with a fixed name never showing it, and the pill lights on hover; the
// chosen category and a glyph at the pill's right end are drawn over its cached body.
void PresetMetaPlate::paintFields (juce::Graphics& g)
{
    drawWellOutline (g, nameWell(), nameEditable && nameBox.hasKeyboardFocus (true));
    drawWellOutline (g, categoryPill(), hover == hoverCategory);
    drawWellOutline (g, tagsWell(), tagBox.hasKeyboardFocus (true));
    drawWellOutline (g, descriptionWell(), descriptionBox.hasKeyboardFocus (true));

    const auto pill = categoryPill().toFloat();
    const auto category = options.categories[juce::jlimit (0, options.categories.size() - 1, categoryIndex)];
    drawTextAnchored (g, category, pill.getX() + 10.0f, pill.getY(), pill.getHeight(), anchor::left,
                      fontFor (typeface::condensedBold, 15.0f, 0.02f), palette::paperWarm);
    drawTextAnchored (g, juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xbe")), pill.getRight() - 12.0f, pill.getY(),
                      pill.getHeight(), anchor::centre, fontFor (typeface::regular, 13.0f, 0.0f), palette::sand);
}

void PresetMetaPlate::paintTagRow (juce::Graphics& g)
{
    const auto row = tagChipBounds();
    const auto font = tagFont();

    for (size_t i = 0; i < row.chips.size(); ++i)
    {
        const auto chip = row.chips[i].toFloat();
        const auto hovered = hover == hoverFirstChip + (int) i;
        // Each chip is a dark fill under a cream wash that doubles on hover, with its upper-case
        // tag and a glyph 9 pixels from its right edge.
        const auto wash = cream (hovered ? 0.24f : 0.12f);

        g.setColour (black ((juce::uint8) 76));
        g.fillRoundedRectangle (chip, 4.0f);
        g.setColour (wash);
        g.fillRoundedRectangle (chip, 4.0f);
        g.drawRoundedRectangle (chip.reduced (0.5f), 4.0f, 1.0f);

        drawTextAnchored (g, tags[(int) i].toUpperCase(), chip.getX() + 8.0f, chip.getY(), chip.getHeight(),
                          anchor::left, font, palette::mistWarm);
        drawTextAnchored (g, juce::String (juce::CharPointer_UTF8 ("\xc3\x97")), chip.getRight() - 9.0f, chip.getY(),
                          chip.getHeight(), anchor::centre, fontFor (typeface::regular, 12.0f, 0.0f),
                          hovered ? palette::sand : palette::greyLightWarm);
    }

    if (! row.overflow.isEmpty())
    {
        const auto marker = row.overflow.toFloat();
        // The marker counts the tags without a chip: 7 tags with 5 chips shows "+2".
        drawTextAnchored (g, "+" + juce::String (tags.size() - (int) row.chips.size()), marker.getCentreX(),
                          marker.getY(), marker.getHeight(), anchor::centre, font, palette::greyLightWarm);
    }

    const auto add = row.add.toFloat();

    // While entry is open, the add slot is the tag box's frame: a dark fill, an amber outline, and
    // the suggestion drawn 8 pixels to its right, where mouseDown accepts a click.
    if (addingTag)
    {
        g.setColour (black ((juce::uint8) 76));
        g.fillRoundedRectangle (add, 4.0f);
        g.setColour (palette::amber.withAlpha ((juce::uint8) 115));
        g.drawRoundedRectangle (add.reduced (0.5f), 4.0f, 1.0f);

        if (const auto suggestion = tagSuggestion(); suggestion.isNotEmpty())
            drawTextAnchored (g, juce::String (juce::CharPointer_UTF8 ("\xe2\x87\xa5 ")) + suggestion.toUpperCase(),
                              add.getRight() + 8.0f, add.getY(), add.getHeight(), anchor::left, font,
                              palette::greyLightWarm);

        return;
    }

    const auto hovered = hover == hoverAddTag;
    const auto outline = roundedPath (add.reduced (0.5f), 4.0f);
    juce::Path dashed;
    const float dashes[] { 3.0f, 2.0f };
    // With entry closed, the add chip has a dashed outline of 3-pixel dashes and 2-pixel gaps,
    // brighter on hover.
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);

    g.setColour (cream (hovered ? 0.35f : 0.2f));
    g.fillPath (dashed);
    drawTextAnchored (g, "+ ADD TAG", add.getCentreX(), add.getY(), add.getHeight(), anchor::centre, font,
                      hovered ? palette::mistWarm : palette::greyLightWarm);
}
} // namespace tarn
