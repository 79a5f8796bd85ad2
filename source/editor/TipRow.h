#pragma once

#include "uikit/LookAndFeels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace tarn
{
// A menu row that carries a tooltip: it draws exactly like a plain row of the menu's look
// (tick, right-hand text and sub-menu arrow included) from a copy of its item, and a click
// on it chooses the item as on any row. JUCE keeps it alive through the items that hold it.
class TipRow : public juce::PopupMenu::CustomComponent,
               public juce::SettableTooltipClient
{
public:
    TipRow (const juce::PopupMenu::Item& itemToShow, const juce::String& helpText);

    void paint (juce::Graphics& g) override;
    void getIdealSize (int& idealWidth, int& idealHeight) override;

    // The item it stands for, without a custom component of its own.
    juce::PopupMenu::Item item;
};

// The item with a TipRow that shows the help text as the row's tooltip.
juce::PopupMenu::Item withTipRow (juce::PopupMenu::Item item, const juce::String& helpText);

// Where a menu row's tip goes, every rectangle in one coordinate space: level with the row
// and beside its menu, on the right where it fits, else on the left, else beside all the open
// menus together; always inside the display and over none of the open menus. Where no place
// beside them is free, the one that covers least of them.
juce::Rectangle<int> placeMenuTip (juce::Point<int> tipSize, juce::Rectangle<int> row, juce::Rectangle<int> menu,
                                   const juce::Array<juce::Rectangle<int>>& openMenus, juce::Rectangle<int> display);

// A popup menu lives in a desktop window of its own, and a tooltip window that belongs to
// the editor only shows tips for its own window: without this, no menu row would ever show
// its tip. This one has no parent, answers only for the rows of menus, and lives only while
// the menu it was made for is open. A tip shows beside the row's menu (placeMenuTip), where
// it hides neither the rows nor the sub-menu it tells about, and stays on the display.
class MenuTipWindow : public juce::TooltipWindow
{
public:
    static constexpr int delayMs = 700;

    MenuTipWindow();
    ~MenuTipWindow() override;

    juce::String getTipFor (juce::Component& component) override;

private:
    // The tooltip look, asking the window where a tip goes.
    struct Look : TooltipLook
    {
        explicit Look (MenuTipWindow& owner) : window (owner) {}

        juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> position,
                                               juce::Rectangle<int> parentArea) override;

        MenuTipWindow& window;
    };

    // A sub-menu opens a moment after the pointer reaches its row, and the row's tip may be
    // showing by then: the tip moves aside when a menu opens under it.
    struct Follower : juce::Timer
    {
        explicit Follower (MenuTipWindow& owner) : window (owner) {}

        void timerCallback() override;

        MenuTipWindow& window;
    };

    // Where a tip of that size goes beside the menu of the row it is for, in this window's
    // units; none when the row is not on screen.
    std::optional<juce::Rectangle<int>> placeBesideMenu (juce::Point<int> tipSize) const;

    Look look { *this };
    Follower follower { *this };
    juce::Component::SafePointer<juce::Component> row;
};

// Shows the menu asynchronously with its look; while it is open and tips are wanted, the
// tips of its TipRows show in a MenuTipWindow of its own.
void showMenuWithTips (juce::PopupMenu menu, juce::LookAndFeel& lookAndFeel, const juce::PopupMenu::Options& options,
                       bool tips);
} // namespace tarn
