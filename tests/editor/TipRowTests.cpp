// Menu rows that carry a tooltip: they look and size like plain rows, choose their item,
// and their tips show while the menu is open, which a tooltip window of the editor alone
// never does (the menu is a window of its own).
#include "DesktopWindow.h"
#include "EditorFixture.h"
#include "MenuRows.h"
#include "uikit/LookAndFeels.h"
#include "uikit/MenuPainters.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using solvane::test::DesktopWindow;
using solvane::test::ScopedUserArea;

juce::Image paintRow (const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, 300, 21, true);
    juce::Graphics g (image);
    paint (g);
    return image;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

TEST (TipRow, KeepsTheItemAndDrawsAndSizesLikeAPlainRow)
{
    tarn::MenuLook look;
    int chosen = 0;
    juce::PopupMenu sub;
    sub.addItem (tarn::makeMenuItem ("inner", {}, [] {}));

    for (const auto& plain : { tarn::makeMenuItem ("Tooltips", "ON", [&chosen] { ++chosen; }, true, false),
                               tarn::makeMenuItem ("Show hidden presets", "OFF", [&chosen] { ++chosen; }, true, true),
                               tarn::makeMenuItem ("Clear all", {}, [&chosen] { ++chosen; }, false, false),
                               tarn::makeSubMenuItem ("UI size", sub, "100 %") })
    {
        const auto item = tarn::withTipRow (plain, "TOOLTIPS \xc2\xb7 show or hide");
        auto* row = dynamic_cast<tarn::TipRow*> (item.customComponent.get());
        ASSERT_NE (row, nullptr);
        EXPECT_EQ (row->getTooltip(), juce::String ("TOOLTIPS \xc2\xb7 show or hide"));
        EXPECT_TRUE (row->isTriggeredAutomatically());
        EXPECT_EQ (row->item.customComponent, nullptr);
        EXPECT_EQ (item.text, plain.text);
        EXPECT_EQ (item.shortcutKeyDescription, plain.shortcutKeyDescription);
        EXPECT_EQ (item.isTicked, plain.isTicked);
        EXPECT_EQ (item.isEnabled, plain.isEnabled);
        EXPECT_EQ (item.subMenu != nullptr, plain.subMenu != nullptr);

        row->setLookAndFeel (&look);
        int width = 0, height = 0, plainWidth = 0, plainHeight = 0;
        row->getIdealSize (width, height);
        look.getIdealPopupMenuItemSizeWithOptions (plain.text, false, -1, plainWidth, plainHeight, {});
        EXPECT_EQ (height, 21);
        EXPECT_EQ (width, plainWidth);

        row->setBounds (0, 0, 300, 21);
        const auto drawn = paintRow ([row] (juce::Graphics& g) { row->paint (g); });
        const auto expected = paintRow ([&] (juce::Graphics& g)
                                        { look.drawPopupMenuItemWithOptions (g, { 0, 0, 300, 21 }, false, plain, {}); });
        EXPECT_TRUE (samePixels (drawn, expected)) << plain.text;
        row->setLookAndFeel (nullptr);

        if (item.action)
            item.action();
    }

    EXPECT_EQ (chosen, 3);
}

tarn::MenuTipWindow* shownMenuTip()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* tip = dynamic_cast<tarn::MenuTipWindow*> (desktop.getComponent (i)); tip != nullptr && tip->isVisible())
            return tip;

    return nullptr;
}

// A popup menu is a desktop window of its own beside the window it came from. The pointer
// rests on a row in such a window: the row's help shows in the menu's tip window after the
// delay, while a tooltip window that belongs to the other window shows nothing. (Plain
// windows stand in for the menu here: other test programs share the X server and take the
// focus, which closes real menus at any moment. The end-to-end menu test sees the tip over a
// real menu.)
TEST (TipRow, HelpShowsInTheMenuTipWindowNotInTheWindowsOwn)
{
    juce::Component editorWindow, menuWindow;
    editorWindow.setBounds (60, 60, 300, 60);
    menuWindow.setBounds (60, 140, 240, 60);
    DesktopWindow editor (editorWindow);
    juce::TooltipWindow editorTips (&editorWindow, 700);

    tarn::MenuLook look;
    menuWindow.setLookAndFeel (&look);
    const auto item = tarn::withTipRow (tarn::makeMenuItem ("Tooltips", "ON", [] {}), "TOOLTIPS \xc2\xb7 show or hide");
    auto& row = *item.customComponent;
    row.setBounds (10, 10, 220, 21);
    menuWindow.addAndMakeVisible (row);
    DesktopWindow menu (menuWindow);

    auto tips = std::make_unique<tarn::MenuTipWindow>();

    for (int i = 0; i < 3; ++i)
    {
        menu.moveTo ({ 100.0f + (float) i, 20.0f });
        DesktopWindow::runMessageLoop (20);
    }

    DesktopWindow::runMessageLoop (1200);
    ASSERT_NE (shownMenuTip(), nullptr);
    EXPECT_FALSE (editorTips.isVisible());

    tips.reset();
    EXPECT_EQ (shownMenuTip(), nullptr) << "the tip goes with its window";
    menuWindow.removeAllChildren();
    menuWindow.setLookAndFeel (nullptr);
}

// An open sub-menu is modal and blocks the menu it hangs from; the row it hangs from keeps its
// tip all the same. Other components get none from the menu's tip window.
TEST (TipRow, TheMenuTipWindowAnswersForRowsOnlyEvenUnderASubMenu)
{
    tarn::MenuTipWindow tips;
    juce::Component menuWindow, subMenu;
    juce::Label other;
    other.setTooltip ("not a menu row");
    const auto item = tarn::withTipRow (tarn::makeSubMenuItem ("UI size", juce::PopupMenu(), "100 %"), "UI SIZE \xc2\xb7 window size");
    auto& row = *item.customComponent;
    menuWindow.addAndMakeVisible (row);
    menuWindow.addAndMakeVisible (other);

    EXPECT_EQ (tips.getTipFor (row), juce::String ("UI SIZE \xc2\xb7 window size"));
    EXPECT_EQ (tips.getTipFor (other), "");

    subMenu.enterModalState (false);
    ASSERT_TRUE (row.isCurrentlyBlockedByAnotherModalComponent());
    EXPECT_EQ (tips.getTipFor (row), juce::String ("UI SIZE \xc2\xb7 window size"));
    subMenu.exitModalState (0);
    menuWindow.removeAllChildren();
}

// Where a row's tip goes beside the open menus, on a display 1000 x 700, for a tip 300 x 40.
TEST (TipRow, ATipGoesBesideItsMenuOnTheDisplayAndOverNoOpenMenu)
{
    const juce::Rectangle<int> display { 0, 0, 1000, 700 };
    const juce::Point<int> tip { 300, 40 };

    const struct
    {
        const char* what;
        juce::Rectangle<int> menu, row;
        std::vector<juce::Rectangle<int>> others;
        juce::Rectangle<int> expected;
    } cases[] = {
        { "room on the right", { 300, 50, 200, 400 }, { 300, 100, 200, 21 }, {}, { 504, 90, 300, 40 } },
        { "its sub-menu open on the right", { 400, 50, 200, 400 }, { 400, 100, 200, 21 }, { { 600, 90, 150, 120 } },
          { 96, 90, 300, 40 } },
        { "at the display's right edge, its sub-menu on the left", { 800, 50, 200, 400 }, { 800, 100, 200, 21 },
          { { 650, 90, 150, 120 } }, { 346, 90, 300, 40 } },
        { "a sub-menu's row, its parent on the left", { 500, 80, 150, 120 }, { 500, 100, 150, 21 },
          { { 300, 50, 200, 400 } }, { 654, 90, 300, 40 } },
        { "a row at the display's bottom", { 300, 300, 200, 400 }, { 300, 675, 200, 21 }, {}, { 504, 660, 300, 40 } },
        { "no free place: the one covering least", { 150, 0, 500, 700 }, { 150, 100, 500, 21 },
          { { 650, 0, 200, 700 }, { 0, 0, 150, 700 } }, { 700, 90, 300, 40 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tarn::placeMenuTip (tip, c.row, c.menu, { c.others.data(), (int) c.others.size() }, display), c.expected)
            << c.what;
}

// A stand-in for a popup menu's window drawn at 200 %, as the editor's menus are at that size.
struct MenuWindowAt200 : juce::Component
{
    float getDesktopScaleFactor() const override { return 2.0f; }
};

// The menu reaches the display's right edge and is drawn at 200 %: the row's tip shows (at
// 200 % too) inside the display, to the left of the menu, not over it. A sub-menu that then
// opens on the left pushes the tip further left. (JUCE alone places the tip by the display's
// unscaled area, past the display's right edge, and over the menu.)
TEST (TipRow, AtTwiceTheSizeTheTipStaysOnTheDisplayBesideTheMenuAndItsSubMenu)
{
    const ScopedUserArea display ({ 0, 0, 1000, 700 });
    tarn::MenuLook look;
    MenuWindowAt200 menuWindow, subMenuWindow;
    menuWindow.setLookAndFeel (&look);
    menuWindow.setBounds (380, 50, 120, 200); // 760, 100, 240 x 400 on screen
    subMenuWindow.setBounds (280, 60, 100, 60); // 560, 120, 200 x 120 on screen

    const auto item = tarn::withTipRow (tarn::makeMenuItem ("Tooltips", "ON", [] {}), "TOOLTIPS \xc2\xb7 show or hide");
    auto& row = *item.customComponent;
    row.setBounds (10, 10, 100, 21);
    menuWindow.addAndMakeVisible (row);
    DesktopWindow menu (menuWindow);
    tarn::MenuTipWindow tips;

    // The window's peer counts in pixels, twice the menu's units.
    for (int i = 0; i < 3; ++i)
    {
        menu.moveTo ({ 120.0f + (float) i, 40.0f });
        DesktopWindow::runMessageLoop (20);
    }

    DesktopWindow::runMessageLoop (1200);
    auto* tip = shownMenuTip();
    ASSERT_NE (tip, nullptr);
    const auto first = tip->getScreenBounds();
    EXPECT_TRUE (juce::Rectangle<int> (0, 0, 1000, 700).contains (first)) << first.toString();
    EXPECT_LE (first.getRight(), 760) << first.toString();
    EXPECT_NEAR (first.getCentreY(), 141, 2) << first.toString();
    EXPECT_GE (first.getHeight(), 36) << "drawn at 200 % like its menu: " << first.toString();

    subMenuWindow.addToDesktop (0);
    subMenuWindow.setVisible (true);
    DesktopWindow::runMessageLoop (300);
    ASSERT_EQ (shownMenuTip(), tip);
    const auto moved = tip->getScreenBounds();
    EXPECT_TRUE (juce::Rectangle<int> (0, 0, 1000, 700).contains (moved)) << moved.toString();
    EXPECT_LE (moved.getRight(), 560) << moved.toString();
    EXPECT_EQ (moved.getY(), first.getY());

    subMenuWindow.removeFromDesktop();
    menuWindow.removeAllChildren();
    menuWindow.setLookAndFeel (nullptr);
}
} // namespace
