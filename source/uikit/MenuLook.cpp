/*
 * Paints the kit's popup menus as the look-and-feel's overrides: the window background, each row,
 * section headers, item sizes and the border. Drawing of the panel and text is handed to the
 * shared menu painters, so menus here and elsewhere look alike. A row's look follows its state:
 * separators draw a groove and nothing else, ticked rows get a dark fill and a bar, enabled rows
 * under the pointer a faint wash, then the label at left and any shortcut text at right. Sizes are
 * measured with the same font that paints the label, so the measured width matches what is drawn.
 */
#include "LookAndFeels.h"

#include "FallbackText.h"
#include "MenuPainters.h"
#include "Palette.h"

#include <cmath>

namespace tarn
{
namespace
{
// Shared by rows and section headers, and trimmed from both sides, so header text lines up with
// row labels.
constexpr float textInset = 9.0f;

// What a menu row shows at its right: the shortcut text, with a mark for a sub-menu.
juce::String rightHandText (const juce::PopupMenu::Item& item)
{
    // A sub-menu row with shortcut text "A" shows "A" followed by a space and the mark; with no
    // shortcut text it shows the mark alone.
    auto text = item.shortcutKeyDescription;

    if (item.subMenu != nullptr)
        text = text.isEmpty() ? juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xb8"))
                              : text + juce::String (juce::CharPointer_UTF8 (" \xe2\x96\xb8"));

    return text;
}

void drawSeparator (juce::Graphics& g, const juce::Rectangle<float> area)
{
    // Flooring keeps the groove on whole pixels: a 9-high separator row at y 0 has its middle at
    // 4.5, so the dark line goes at 4 and the light one at 5.
    const auto middle = std::floor (area.getY() + area.getHeight() / 2.0f);

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 135));
    // Inset 6 on each side: a 50-wide separator gets a 38-wide groove.
    g.fillRect (area.getX() + 6.0f, middle, area.getWidth() - 12.0f, 1.0f);
    g.setColour (palette::cream.withAlpha ((juce::uint8) 18));
    g.fillRect (area.getX() + 6.0f, middle + 1.0f, area.getWidth() - 12.0f, 1.0f);
}
} // namespace

void MenuLook::drawPopupMenuBackgroundWithOptions (juce::Graphics& g, const int width, const int height,
                                                   const juce::PopupMenu::Options&)
{
    // JUCE makes a menu's window opaque where windows cannot be transparent.
    drawMenuWindow (g, juce::Rectangle<int> (width, height).toFloat(), ! juce::Desktop::canUseSemiTransparentWindows());
}

void MenuLook::drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area,
                                             const bool isHighlighted, const juce::PopupMenu::Item& item,
                                             const juce::PopupMenu::Options&)
{
    const auto row = area.toFloat();

    // Returns before any text is drawn, so a separator never shows a label.
    if (item.isSeparator)
    {
        drawSeparator (g, row);
        return;
    }

    // Tested before the highlight, so a ticked row never gets the hover wash.
    if (item.isTicked)
    {
        // A ticked row keeps its dark fill and bar whether highlighted or not.
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 56));
        g.fillRect (row);
        g.setColour (palette::amber);
        g.fillRect (row.withWidth (2.0f));
    }
    else if (isHighlighted && item.isEnabled)
    {
        g.setColour (palette::cream.withAlpha ((juce::uint8) 13));
        g.fillRect (row);
    }

    // Disabled wins over ticked, so a disabled ticked row still has dim text on its dark fill.
    const auto textColour = ! item.isEnabled ? palette::greyLightWarm.withAlpha ((juce::uint8) 102)
                            : item.isTicked  ? palette::sand
                                             : palette::paperWarm;

    // The label and the right-hand text share this one area and differ only in justification.
    const auto textArea = row.withTrimmedLeft (textInset).withTrimmedRight (textInset);
    drawMenuText (g, item.text, textArea, juce::Justification::centredLeft, textColour, 11.5f);

    const auto right = rightHandText (item);

    if (right.isNotEmpty())
        drawMenuText (g, right, textArea, juce::Justification::centredRight,
                      right == "ON" ? palette::sand : palette::greyLightWarm.withAlpha ((juce::uint8) 140), 10.0f);
}

void MenuLook::drawPopupMenuSectionHeaderWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                      const juce::String& sectionName,
                                                      const juce::PopupMenu::Options&)
{
    const auto header = area.toFloat().withTrimmedLeft (textInset).withTrimmedRight (textInset);
    // Headers are drawn at 9 points in full grey, with no row fill behind them.
    drawMenuText (g, sectionName, header, juce::Justification::centredLeft, palette::greyLightWarm, 9.0f);
}

juce::Font MenuLook::getPopupMenuFont()
{
    // The same font used to measure rows, so callers that size text from it agree with the
    // painting.
    return menuFont();
}

void MenuLook::getIdealPopupMenuItemSizeWithOptions (const juce::String& text, const bool isSeparator, int,
                                                     int& idealWidth, int& idealHeight,
                                                     const juce::PopupMenu::Options&)
{
    if (isSeparator)
    {
        // A 9-high row puts the separator's groove on pixels 4 and 5.
        idealWidth = 50;
        idealHeight = 9;
        return;
    }

    // The label is measured at the size it is drawn; the extra 90 leaves room for both insets and
    // the right-hand text. For a label 60.4 wide, this gives 60 + 90 = 150.
    idealWidth = juce::roundToInt (textWidth (menuFont(), text)) + 90;
    idealHeight = 21;
}

int MenuLook::getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options&)
{
    return 10;
}
} // namespace tarn
