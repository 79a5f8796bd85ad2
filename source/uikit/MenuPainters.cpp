/*
 * Shared helpers for the look of popup menus: the font, shadowed text, the glass panel, the window
 * fill and builders for items. drawMenuWindow fills an opaque window first and then calls
 * drawMenuPanel. The panel does its fills inside a saved, rounded clip, then draws its outlines
 * after the clip is restored.
 */
#include "MenuPainters.h"

#include "FallbackText.h"
#include "Fonts.h"
#include "Palette.h"

namespace tarn
{
juce::Font menuFont()
{
    // Same typeface and spacing that drawMenuText uses, at the label size, so widths measured with
    // it match drawn labels.
    return fontFor (typeface::condensedBold, 11.5f, 0.12f);
}

void drawMenuText (juce::Graphics& g, const juce::String& text, const juce::Rectangle<float> area,
                   const juce::Justification justification, const juce::Colour colour, const float size)
{
    g.setFont (fontFor (typeface::condensedBold, size, 0.12f));

    // The shadow's alpha scales with the text's alpha, so dimmed text gets a fainter shadow: text
    // at alpha 0.4 gets a shadow at 0.22.
    g.setColour (juce::Colours::black.withAlpha (0.55f * colour.getFloatAlpha()));
    drawText (g, text, area.translated (0.0f, -1.0f), justification, true);

    g.setColour (colour);
    drawText (g, text, area, justification, true);
}

void drawMenuPanel (juce::Graphics& g, const juce::Rectangle<float> area)
{
    const auto x = area.getX();
    const auto y = area.getY();
    const auto w = area.getWidth();
    const auto h = area.getHeight();
    const auto cream = palette::cream;

    {
        // Restoring the clip when this scope ends lets the two outlines below reach outside the
        // rounded fill area.
        const juce::Graphics::ScopedSaveState state (g);

        juce::Path clip;
        // Clipped one pixel in from the edge with radius 6, inside both outlines drawn later.
        clip.addRoundedRectangle (area.reduced (1.0f), 6.0f);
        g.reduceClipRegion (clip);

        g.setGradientFill (juce::ColourGradient (palette::slateWarm.withAlpha ((juce::uint8) 217), x, y,
                                                 palette::navyWarm.withAlpha ((juce::uint8) 230), x, y + h, false));
        g.fillRect (area);

        g.setColour (cream.withAlpha ((juce::uint8) 6));
        // One faint line on every other row, starting one below the top: a panel 21 high at y 0
        // gets lines at 1, 3 and so on up to 19.
        for (auto line = y + 1.0f; line < y + h; line += 2.0f)
            g.fillRect (x, line, w, 1.0f);

        juce::ColourGradient glow (cream.withAlpha ((juce::uint8) 20), x, y, cream.withAlpha ((juce::uint8) 0),
                                   x + 0.4f * w, y + 0.28f * w, false);
        glow.addColour (0.55, cream.withAlpha ((juce::uint8) 5));
        g.setGradientFill (glow);
        g.fillRect (area);

        g.setColour (cream.withAlpha ((juce::uint8) 84));
        g.fillRect (x + 4.0f, y + 1.0f, w - 8.0f, 1.0f);
    }

    g.setColour (palette::navyDeepWarm);
    // Half-pixel inset keeps the 1-pixel stroke on whole pixels; radii 6.5 and 5.5 sit on either
    // side of the clip's radius of 6.
    g.drawRoundedRectangle (area.reduced (0.5f), 6.5f, 1.0f);

    g.setColour (cream.withAlpha ((juce::uint8) 33));
    g.drawRoundedRectangle (area.reduced (1.5f), 5.5f, 1.0f);
}

void drawMenuWindow (juce::Graphics& g, const juce::Rectangle<float> area, const bool windowIsOpaque)
{
    if (windowIsOpaque)
    {
        // The panel is translucent and clipped to rounded corners, so an opaque window gets this
        // full-rect fill first.
        g.setGradientFill (juce::ColourGradient (palette::slateWarm, area.getX(), area.getY(),
                                                 palette::navyWarm, area.getX(), area.getBottom(), false));
        g.fillRect (area);
    }

    drawMenuPanel (g, area);
}

juce::PopupMenu::Item makeMenuItem (const juce::String& text, const juce::String& rightText,
                                    std::function<void()> action, const bool enabled, const bool ticked)
{
    juce::PopupMenu::Item item (text);
    item.shortcutKeyDescription = rightText;
    item.action = std::move (action);
    item.isEnabled = enabled;
    item.isTicked = ticked;
    return item;
}

juce::PopupMenu::Item makeSubMenuItem (const juce::String& text, const juce::PopupMenu& subMenu,
                                       const juce::String& rightText)
{
    juce::PopupMenu::Item item (text);
    // The item owns its own copy, so later changes to the caller's menu do not reach it.
    item.subMenu = std::make_unique<juce::PopupMenu> (subMenu);
    item.shortcutKeyDescription = rightText;

    // JUCE gives a new item an id, and a click on a row with an id chooses it and closes the
    // whole menu; a row without one opens its sub-menu on a click, as on a hover.
    item.itemID = 0;
    return item;
}
} // namespace tarn
