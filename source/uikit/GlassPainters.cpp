/*
 * Paints the kit's glass controls. glassKeyColours works out a key's fill, outline and text
 * colours from its state, and drawGlassKey paints a key with them. drawGlassField paints a text
 * field's well, and styleGlassEditor makes a TextEditor transparent over it. drawTextAnchored and
 * drawToolGlyph place text and symbols. All text goes through tarn::drawText.
 */
#include "GlassPainters.h"

#include "FallbackText.h"
#include "Fonts.h"
#include "GlassSettings.h"
#include "Palette.h"

namespace tarn
{
namespace
{
constexpr float keyCorner = 6.0f;
} // namespace

GlassKeyColours glassKeyColours (const bool highlighted, const bool down, const bool enabled, const bool accent,
                                 const bool on)
{
    // A disabled key keeps 40% of every colour's alpha.
    const auto fade = enabled ? 1.0f : 0.4f;
    GlassKeyColours colours;

    if (accent)
    {
        auto fill = glassAccent();

        // Hover brightens and press darkens the accent fill; a key that is both gets both.
        if (highlighted)
            fill = fill.brighter (0.12f);

        if (down)
            fill = fill.darker (0.15f);

        colours.fill = fill.withMultipliedAlpha (fade);
        colours.outline = palette::cream.withAlpha (0.18f * fade);
        colours.text = textOnAccent();
    }
    else
    {
        // A plain key's wash is 0.16 when on, else 0.10 when hovered, else 0.06. Being on wins
        // over hover, and pressing changes only the text offset.
        const auto wash = on ? 0.16f : highlighted ? 0.10f : 0.06f;
        colours.fill = palette::cream.withAlpha (wash * fade);
        colours.outline = palette::cream.withAlpha ((on ? 0.32f : 0.18f) * fade);
        colours.text = on ? palette::paperWarm : palette::paperWarm.withAlpha ((juce::uint8) 224);
    }

    // The fade is applied to the text once, for both kinds of key: a disabled plain key that is
    // off gets 224 x 0.4 = about 90.
    colours.text = colours.text.withMultipliedAlpha (fade);
    return colours;
}

void drawGlassKey (juce::Graphics& g, const juce::Rectangle<float> area, const juce::String& text,
                   const bool highlighted, const bool down, const bool enabled, const bool accent, const bool on,
                   const float fontHeight)
{
    const auto colours = glassKeyColours (highlighted, down, enabled, accent, on);

    g.setColour (colours.fill);
    g.fillRoundedRectangle (area, keyCorner);
    g.setColour (colours.outline);
    g.drawRoundedRectangle (area.reduced (0.5f), keyCorner, 1.0f);

    g.setColour (colours.text);
    // Spacing 0.08 at 14 points adds about 1.1 pixels of advance per character.
    g.setFont (fontFor (typeface::condensedBold, fontHeight, 0.08f));
    // Pressed text moves down one pixel.
    drawText (g, text, area.translated (0.0f, down ? 1.0f : 0.0f), juce::Justification::centred);
}

void drawGlassField (juce::Graphics& g, const juce::Rectangle<float> area)
{
    g.setColour (palette::navyDeepWarm.withAlpha ((juce::uint8) 140));
    g.fillRoundedRectangle (area, keyCorner);
    g.setColour (palette::cream.withAlpha ((juce::uint8) 26));
    g.drawRoundedRectangle (area.reduced (0.5f), keyCorner, 1.0f);
}

void styleGlassEditor (juce::TextEditor& editor, const juce::String& placeholder, const bool hasIcon)
{
    // The fallback twin lets typed characters that Barlow lacks show their glyphs; a spacing of
    // 0.02 at 15 points adds 0.3 pixels.
    editor.applyFontToAllText (withFallbackGlyphs (fontFor (typeface::condensedSemiBold, 15.0f, 0.02f)));
    editor.setTextToShowWhenEmpty (placeholder, palette::greyWarm);

    // A default juce::Colour is fully transparent, so the field drawn beneath shows through with
    // no outline of the editor's own.
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour());
    editor.setColour (juce::TextEditor::textColourId, palette::paperWarm);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colour());
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour());
    editor.setColour (juce::TextEditor::highlightColourId, palette::cream.withAlpha ((juce::uint8) 51));
    editor.setColour (juce::CaretComponent::caretColourId, palette::paperWarm);

    // Left indent of 32 with an icon, to leave room for it, and 10 without; top indent 7.
    editor.setIndents (hasIcon ? 32 : 10, 7);
}

void drawTextAnchored (juce::Graphics& g, const juce::String& text, const float x, const float y,
                       const float height, const int anchorKind, const juce::Font& font, const juce::Colour colour)
{
    const auto width = textWidth (font, text);
    // x is the left edge, the centre, or else the right edge: width 40 at x = 100 gives left edges
    // of 100, 80 or 60.
    const auto left = anchorKind == anchor::left ? x : anchorKind == anchor::centre ? x - width / 2.0f : x - width;

    g.setFont (font);
    g.setColour (colour);
    // The box is 4 pixels wider than the measured text; with centredLeft the text still starts at
    // left.
    drawText (g, text, { left, y, width + 4.0f, height }, juce::Justification::centredLeft);
}

void drawToolGlyph (juce::Graphics& g, const juce::Rectangle<float> area, const juce::Colour colour,
                    const char* glyph, const float height)
{
    g.setColour (colour);
    g.setFont (symbolFont (height));
    // The glyph is given as UTF-8 bytes and decoded here.
    drawText (g, juce::String (juce::CharPointer_UTF8 (glyph)), area, juce::Justification::centred);
}
} // namespace tarn
