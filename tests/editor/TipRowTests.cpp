// Menu rows that carry a tooltip: they look and size like plain rows, choose their item,
// and their tips show while the menu is open, which a tooltip window of the editor alone
// never does (the menu is a window of its own).
#include "DesktopWindow.h"
#include "MenuRows.h"
#include "uikit/LookAndFeels.h"
#include "uikit/MenuPainters.h"

#include <gtest/gtest.h>

namespace
{
using solvane::test::DesktopWindow;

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
} // namespace
