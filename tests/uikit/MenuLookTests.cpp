/*
 * Tests the kit's menu look-and-feels and painters. Colour IDs are checked across TarnLookAndFeel,
 * MenuLook and TooltipLook, then item sizes, and then how a row's separator, background, text,
 * right-hand text and section header are painted. Rows are painted by MenuLook into a 200 × 21
 * image and compared, usually over a clipped area, with drawMenuText called directly on textArea
 * with the expected colour and size. Later tests cover the text shadow, the panel's rounded
 * corners, the corners of opaque menu windows (including a real menu shown on the X server) and
 * the item builders.
 */
#include <uikit/FallbackText.h>
#include <uikit/LookAndFeels.h>
#include <uikit/MenuPainters.h>
#include <uikit/Palette.h>

#include "DesktopWindow.h"
#include "ImageChecks.h"
#include "JucePrinters.h"

#include <gtest/gtest.h>

namespace
{
using solvane::test::inkedPixels;
using solvane::test::paintImage;
using solvane::test::sameImage;
using solvane::test::storedColour;
using solvane::test::storedPixel;
namespace palette = tarn::palette;

constexpr int rowWidth = 200;
constexpr int rowHeight = 21;

// The mark drawn at the right of a submenu row, after any right-hand text and a space.
const juce::String subMenuMark = juce::String::fromUTF8 ("\xe2\x96\xb8");

juce::PopupMenu::Item menuItem (const juce::String& text, const juce::String& rightText = {})
{
    // An item with no action, as the painting tests need none.
    return tarn::makeMenuItem (text, rightText, {});
}

// The height can be changed, since separator rows are only 9 high.
juce::Image paintRow (const juce::PopupMenu::Item& item, bool highlighted, int height = rowHeight)
{
    tarn::MenuLook look;
    return paintImage (rowWidth, height, [&] (juce::Graphics& g)
    {
        look.drawPopupMenuItemWithOptions (g, { rowWidth, height }, highlighted, item, {});
    });
}

// The row's text area: what drawPopupMenuItemWithOptions hands to drawMenuText.
const juce::Rectangle<float> textArea { 9.0f, 0.0f, rowWidth - 18.0f, rowHeight };

// Draws text the way a row does, on the same textArea, as the expected image for the row tests.
juce::Image paintMenuText (const juce::String& text, juce::Justification justification, juce::Colour colour, float size)
{
    return paintImage (rowWidth, rowHeight, [&] (juce::Graphics& g)
    {
        tarn::drawMenuText (g, text, textArea, justification, colour, size);
    });
}

TEST (MenuLook, ColoursFollowTheTheme)
{
    const tarn::TarnLookAndFeel base;
    const tarn::MenuLook menu;
    const tarn::TooltipLook tooltip;

    const struct
    {
        // A reference, so each entry checks the actual look object rather than a copy.
        const juce::LookAndFeel& look;
        int colourId;
        juce::Colour expected;
        const char* what;
    } table[] = {
        { base, juce::ResizableWindow::backgroundColourId, palette::navy, "window background" },
        { base, juce::TextEditor::backgroundColourId, palette::slate, "widget background" },
        { base, juce::PopupMenu::backgroundColourId, palette::navyDeep, "menu background" },
        { base, juce::TextEditor::outlineColourId, palette::steel, "outline" },
        { base, juce::Label::textColourId, palette::paper, "default text" },
        { base, juce::PopupMenu::highlightedBackgroundColourId, palette::amber, "highlighted fill" },
        { base, juce::PopupMenu::highlightedTextColourId, palette::navyDeep, "highlighted text" },
        { base, juce::Slider::thumbColourId, palette::amber, "slider thumb" },
        { base, juce::Slider::trackColourId, palette::amber.withAlpha ((juce::uint8) 153), "slider track" },
        { base, juce::Slider::rotarySliderFillColourId, palette::amber, "rotary fill" },
        { base, juce::ToggleButton::tickColourId, palette::amber, "tick" },
        { base, juce::TooltipWindow::backgroundColourId, palette::creamLight, "tooltip background" },
        { base, juce::TooltipWindow::textColourId, palette::ink, "tooltip text" },
        { base, juce::TooltipWindow::outlineColourId, juce::Colour(), "tooltip outline" },

        { menu, juce::ResizableWindow::backgroundColourId, palette::navy, "menu look keeps the base scheme" },
        { menu, juce::PopupMenu::backgroundColourId, palette::slateWarm.withAlpha ((juce::uint8) 230), "popup background" },
        { menu, juce::PopupMenu::textColourId, palette::paperWarm, "popup text" },
        { menu, juce::PopupMenu::highlightedTextColourId, palette::sand, "popup highlighted text" },
        { menu, juce::PopupMenu::highlightedBackgroundColourId, palette::cream.withAlpha ((juce::uint8) 13), "popup wash" },

        { tooltip, juce::TooltipWindow::backgroundColourId, palette::creamLight, "tooltip look background" },
        { tooltip, juce::TooltipWindow::textColourId, palette::ink, "tooltip look text" },
        { tooltip, juce::TooltipWindow::outlineColourId, juce::Colour(), "tooltip look outline" },
    };

    for (const auto& entry : table)
        EXPECT_EQ (entry.look.findColour (entry.colourId).getARGB(), entry.expected.getARGB()) << entry.what;

    // The tooltip look is JUCE's own otherwise, not the kit's scheme.
    EXPECT_NE (tooltip.findColour (juce::ResizableWindow::backgroundColourId), palette::navy);
    // A translucent popup background is what makes JUCE's menu windows transparent outside the panel.
    EXPECT_FALSE (menu.findColour (juce::PopupMenu::backgroundColourId).isOpaque());
}

TEST (MenuLook, ItemSizes)
{
    tarn::MenuLook look;
    int width = 0, height = 0;

    // A separator row is 50 × 9 whatever its label is.
    look.getIdealPopupMenuItemSizeWithOptions ("A long separator label", true, 30, width, height, {});
    EXPECT_EQ (width, 50);
    EXPECT_EQ (height, 9);

    for (const juce::String text : { "Tooltips", "Browse presets   Ctrl+B", "" })
    {
        look.getIdealPopupMenuItemSizeWithOptions (text, false, 30, width, height, {});
        // A normal row is its text width, rounded, plus 90, and 21 high. Empty text gives exactly
        // 90.
        EXPECT_EQ (width, juce::roundToInt (tarn::menuFont().getStringWidthFloat (text)) + 90) << text;
        EXPECT_EQ (height, 21) << text;
    }

    // The border is 10.
    EXPECT_EQ (look.getPopupMenuBorderSizeWithOptions ({}), 10);
}

TEST (MenuLook, SeparatorDrawsOnlyItsGroove)
{
    auto separator = menuItem ("NOT DRAWN");
    separator.isSeparator = true;

    // The row is highlighted, yet the separator must still draw neither its label nor the wash.
    const auto image = paintRow (separator, true, 9);

    // floor(9 / 2) = 4: a dark line, then a light one under it, 6 pixels in from each side.
    EXPECT_EQ (storedPixel (image, 100, 4), storedColour (juce::Colours::black.withAlpha ((juce::uint8) 135)));
    EXPECT_EQ (storedPixel (image, 100, 5), storedColour (palette::cream.withAlpha ((juce::uint8) 18)));
    // Two lines of 200 − 12 = 188 pixels, 376 inked in total, all inside the strip at x 6 and y 4
    // to 5. Nothing else is inked anywhere.
    EXPECT_EQ (inkedPixels (image), 2 * (rowWidth - 12));
    EXPECT_EQ (inkedPixels (image, { 6, 4, rowWidth - 12, 2 }), 2 * (rowWidth - 12));
}

TEST (MenuLook, RowBackgroundFollowsTickHighlightAndEnablement)
{
    const auto darkFill = juce::Colours::black.withAlpha ((juce::uint8) 56);
    const auto wash = palette::cream.withAlpha ((juce::uint8) 13);
    const auto none = juce::Colour();

    const struct
    {
        // A ticked row's dark fill wins over both highlight and enablement. The wash shows only on
        // a highlighted, enabled, unticked row.
        bool ticked, highlighted, enabled;
        juce::Colour background;
    } table[] = {
        { false, false, true, none },    { false, true, true, wash },        { false, true, false, none },
        { true, false, true, darkFill }, { true, true, true, darkFill },     { true, true, false, darkFill },
    };

    for (const auto& entry : table)
    {
        const auto item = tarn::makeMenuItem ("X", {}, {}, entry.enabled, entry.ticked);
        const auto image = paintRow (item, entry.highlighted);
        const auto label = testing::Message() << "ticked " << entry.ticked << " highlighted " << entry.highlighted
                                              << " enabled " << entry.enabled;

        // Far right of the short text: only the background is there.
        EXPECT_EQ (storedPixel (image, 150, 10), storedColour (entry.background)) << label;
        // A ticked row carries the amber bar at its left edge.
        EXPECT_EQ (storedPixel (image, 1, 10), storedColour (entry.ticked ? palette::amber : entry.background)) << label;
    }
}

TEST (MenuLook, TextColourFollowsTickAndEnablement)
{
    const struct
    {
        bool ticked, enabled;
        juce::Colour text;
    } table[] = {
        { false, true, palette::paperWarm },
        { true, true, palette::sand },
        { false, false, palette::greyLightWarm.withAlpha ((juce::uint8) 102) },
    };

    for (const auto& entry : table)
    {
        // The row is not highlighted, so only the tick and enablement choose the colour.
        const auto row = paintRow (tarn::makeMenuItem ("Preset", {}, {}, entry.enabled, entry.ticked), false);
        const auto expected = paintImage (rowWidth, rowHeight, [&] (juce::Graphics& g)
        {
            // The expected image repeats the ticked fill, so the text's edges blend over the same
            // background.
            if (entry.ticked)
                g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 56));

            tarn::drawMenuText (g, "Preset", textArea, juce::Justification::centredLeft, entry.text, 11.5f);
        });

        // Only the text part: the ticked row has its bar at the left.
        const juce::Rectangle<int> text { 20, 0, 100, rowHeight };
        // x = 20 to 119 skips the ticked bar at the left edge.
        EXPECT_TRUE (sameImage (row.getClippedImage (text).createCopy(), expected.getClippedImage (text).createCopy())) << "ticked " << entry.ticked << " enabled " << entry.enabled;
    }
}

TEST (MenuLook, RightHandTextAndSubMenuMark)
{
    juce::PopupMenu sizes;
    sizes.addItem (menuItem ("100%"));

    const auto grey = palette::greyLightWarm.withAlpha ((juce::uint8) 140);

    const struct
    {
        juce::PopupMenu::Item item;
        juce::String shown;
        juce::Colour colour;
    } table[] = {
        { tarn::makeSubMenuItem ("UI size", sizes), subMenuMark, grey },
        { tarn::makeSubMenuItem ("UI size", sizes, "125%"), "125% " + subMenuMark, grey },
        { menuItem ("Tooltips", "ON"), "ON", palette::sand },
        { menuItem ("Tooltips", "on"), "on", grey },
        { menuItem ("Tooltips", "ON "), "ON ", grey },
        { menuItem ("Tooltips", "Ctrl+Z"), "Ctrl+Z", grey },
    };

    for (const auto& entry : table)
    {
        // The right half of the row holds the right-hand text alone.
        const juce::Rectangle<int> right { 120, 0, 80, rowHeight };
        // x = 120 to 199 is past the left-hand text, so it holds only the right-justified text at
        // size 10.
        const auto row = paintRow (entry.item, false).getClippedImage (right).createCopy();
        const auto expected = paintMenuText (entry.shown, juce::Justification::centredRight, entry.colour, 10.0f)
                                  .getClippedImage (right)
                                  .createCopy();

        // This stops two blank images from passing as equal.
        EXPECT_GT (inkedPixels (row), 0) << entry.shown;
        EXPECT_TRUE (sameImage (row, expected)) << entry.shown;
    }
}

TEST (MenuLook, SectionHeaderIsSmallGreyText)
{
    tarn::MenuLook look;
    const auto header = paintImage (rowWidth, rowHeight, [&] (juce::Graphics& g)
    {
        look.drawPopupMenuSectionHeaderWithOptions (g, { rowWidth, rowHeight }, "PRESETS", {});
    });

    // A header is the 9-point left-justified text in opaque greyLightWarm and nothing else.
    EXPECT_TRUE (sameImage (header, paintMenuText ("PRESETS", juce::Justification::centredLeft, palette::greyLightWarm, 9.0f)));
}

TEST (MenuText, ShadowAboveTextAndNothingForATransparentColour)
{
    // A fully transparent colour draws no shadow either.
    EXPECT_EQ (inkedPixels (paintMenuText ("Hidden", juce::Justification::centred, juce::Colours::white.withAlpha (0.0f), 11.5f)), 0);

    // White text over its black shadow: the shadow sits one pixel higher, so the top inked row is
    // shadow alone.
    const auto image = paintMenuText ("Shadowed", juce::Justification::centred, juce::Colours::white, 11.5f);
    int top = rowHeight;

    // The scan stops at the first row with any alpha. If nothing is inked, top stays rowHeight and
    // the assert below fails.
    for (int y = 0; y < rowHeight && top == rowHeight; ++y)
        for (int x = 0; x < rowWidth; ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                top = y;

    ASSERT_LT (top, rowHeight);
    // Brightness of at most 0.01 means the pixel is black: shadow with no white text in it.
    for (int x = 0; x < rowWidth; ++x)
        EXPECT_LE (image.getPixelAt (x, top).getBrightness(), 0.01f) << x;
}

TEST (MenuPanel, StaysInsideItsRoundedArea)
{
    const auto image = paintImage (120, 80, [] (juce::Graphics& g) { tarn::drawMenuPanel (g, { 0.0f, 0.0f, 120.0f, 80.0f }); });

    // Corners outside the radius stay transparent; the body is the translucent glass.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (119, 79).getAlpha(), 0);
    // The body's alpha must be above 200 but below 255, so the glass stays translucent.
    EXPECT_GT (image.getPixelAt (60, 40).getAlpha(), 200);
    EXPECT_LT (image.getPixelAt (60, 40).getAlpha(), 255);
}

// Without a compositor JUCE makes a menu's window opaque: what the panel leaves outside its
// rounded outline showed as black corners with a light edge. There the window's corners take
// the menu's background; where windows can be transparent they stay clear.
TEST (MenuPanel, AnOpaqueMenuWindowFillsItsCornersWithTheMenusBackground)
{
    for (const auto opaque : { true, false })
    {
        // The same painter is used with and without the opaque flag.
        const auto image = paintImage (120, 80, [opaque] (juce::Graphics& g) { tarn::drawMenuWindow (g, { 0.0f, 0.0f, 120.0f, 80.0f }, opaque); });

        for (const auto corner : { juce::Point<int> (0, 0), juce::Point<int> (119, 0), juce::Point<int> (0, 79), juce::Point<int> (119, 79) })
        {
            const auto pixel = image.getPixelAt (corner.x, corner.y);
            EXPECT_EQ (pixel.getAlpha(), opaque ? 255 : 0) << corner.toString() << (opaque ? " opaque" : " transparent");

            if (opaque)
            {
                // An opaque corner must come close to the menu's own brightness, not black.
                EXPECT_GT (pixel.getBrightness(), palette::navyWarm.getBrightness() * 0.8f) << corner.toString();
            }
        }

        // The centre is fully opaque only for an opaque window.
        EXPECT_EQ (image.getPixelAt (60, 40).getAlpha() == 255, opaque);
    }
}

// A real menu window on the test's X server, which has no compositor: JUCE makes it opaque,
// and every pixel of it is painted.
TEST (MenuPanel, AMenuWindowThatCannotBeTransparentIsPaintedToItsCorners)
{
    // The look is declared before the menu, so it outlives every paint the menu does.
    tarn::MenuLook look;
    juce::Component target;
    target.setBounds (100, 100, 40, 20);
    solvane::test::DesktopWindow window (target);

    juce::PopupMenu menu;
    menu.setLookAndFeel (&look);
    menu.addItem (tarn::makeMenuItem ("Tooltips", "ON", {}));
    menu.addItem (tarn::makeMenuItem ("Delta", "OFF", {}));
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target));

    // A loaded machine may take a while to put the menu's window up.
    juce::Component* shown = nullptr;

    // This polls for up to 250 × 20 ms = 5 seconds.
    for (int attempt = 0; attempt < 250 && shown == nullptr; ++attempt)
    {
        solvane::test::DesktopWindow::runMessageLoop (20);

        // Any showing desktop component other than the target is taken to be the menu's window.
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* candidate = juce::Desktop::getInstance().getComponent (i); candidate != &target && candidate->isShowing())
                shown = candidate;
    }

    ASSERT_NE (shown, nullptr);

    // With a compositor the window may be transparent, and this test no longer applies.
    if (juce::Desktop::canUseSemiTransparentWindows())
        GTEST_SKIP() << "the X server has a compositor";

    // The corners show the menu's background, which runs from slate at the top to navy at the
    // bottom: an unpainted corner of an opaque window is whatever its image held.
    EXPECT_TRUE (shown->isOpaque());
    const auto image = shown->createComponentSnapshot (shown->getLocalBounds(), true, 1.0f);
    // The sum of the absolute RGB differences, which must stay below 24 at each corner.
    const auto distance = [] (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
    };

    for (const auto x : { 0, image.getWidth() - 1 })
    {
        EXPECT_LT (distance (image.getPixelAt (x, 0), palette::slateWarm), 24) << x << " top";
        EXPECT_LT (distance (image.getPixelAt (x, image.getHeight() - 1), palette::navyWarm), 24) << x << " bottom";
    }

    // Closes the menu and lets it go before the look and the target are destroyed.
    juce::PopupMenu::dismissAllActiveMenus();
    solvane::test::DesktopWindow::runMessageLoop (50);
}

TEST (MenuItems, BuildersCarryEverything)
{
    int runs = 0;
    // The arguments are text, right-hand text, action, enabled (false here) and ticked (true
    // here).
    auto item = tarn::makeMenuItem ("Undo", "Ctrl+Z", [&runs] { ++runs; }, false, true);

    EXPECT_EQ (item.text, "Undo");
    EXPECT_EQ (item.shortcutKeyDescription, "Ctrl+Z");
    EXPECT_FALSE (item.isEnabled);
    EXPECT_TRUE (item.isTicked);
    ASSERT_TRUE (item.action != nullptr);
    item.action();
    EXPECT_EQ (runs, 1);

    juce::PopupMenu sub;
    sub.addItem (menuItem ("75%"));
    const auto parent = tarn::makeSubMenuItem ("UI size", sub, "100%");
    // This is added after the item was built, so the item's copy of the submenu still has only the
    // one entry.
    sub.addItem (menuItem ("200%"));

    EXPECT_EQ (parent.text, "UI size");
    EXPECT_EQ (parent.shortcutKeyDescription, "100%");
    ASSERT_NE (parent.subMenu, nullptr);
    EXPECT_EQ (parent.subMenu->getNumItems(), 1); // a copy, taken when the item was made
}
} // namespace
