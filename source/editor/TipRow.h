#pragma once

#include "uikit/LookAndFeels.h"

#include <juce_gui_basics/juce_gui_basics.h>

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

// A popup menu lives in a desktop window of its own, and a tooltip window that belongs to
// the editor only shows tips for its own window: without this, no menu row would ever show
// its tip. This one has no parent, answers only for the rows of menus, and lives only while
// the menu it was made for is open.
class MenuTipWindow : public juce::TooltipWindow
{
public:
    static constexpr int delayMs = 700;

    MenuTipWindow();
    ~MenuTipWindow() override;

    juce::String getTipFor (juce::Component& component) override;

private:
    TooltipLook look;
};

// Shows the menu asynchronously with its look; while it is open and tips are wanted, the
// tips of its TipRows show in a MenuTipWindow of its own.
void showMenuWithTips (juce::PopupMenu menu, juce::LookAndFeel& lookAndFeel, const juce::PopupMenu::Options& options,
                       bool tips);
} // namespace tarn
