#include "TipRow.h"

#include <memory>

namespace tarn
{
TipRow::TipRow (const juce::PopupMenu::Item& itemToShow, const juce::String& helpText)
    : juce::PopupMenu::CustomComponent (true), item (itemToShow)
{
    item.customComponent = nullptr;
    setTooltip (helpText);
}

void TipRow::paint (juce::Graphics& g)
{
    // getLookAndFeel falls back to the parents' look and then the default one.
    getLookAndFeel().drawPopupMenuItemWithOptions (g, getLocalBounds(), isItemHighlighted() && item.isEnabled, item,
                                                   juce::PopupMenu::Options());
}

void TipRow::getIdealSize (int& idealWidth, int& idealHeight)
{
    getLookAndFeel().getIdealPopupMenuItemSizeWithOptions (item.text, false, -1, idealWidth, idealHeight,
                                                           juce::PopupMenu::Options());
}

juce::PopupMenu::Item withTipRow (juce::PopupMenu::Item item, const juce::String& helpText)
{
    item.customComponent = new TipRow (item, helpText);
    return item;
}

MenuTipWindow::MenuTipWindow() : juce::TooltipWindow (nullptr, delayMs)
{
    setLookAndFeel (&look);
}

MenuTipWindow::~MenuTipWindow()
{
    setLookAndFeel (nullptr);
}

juce::String MenuTipWindow::getTipFor (juce::Component& component)
{
    // Only menu rows: the editor's own tooltip window answers for everything in the editor.
    // JUCE's own rule also asks that the component is not blocked by a modal one, but an open
    // sub-menu is modal and blocks the row it hangs from, whose help would then never show.
    auto* row = dynamic_cast<TipRow*> (&component);

    if (row == nullptr || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return {};

    return row->getTooltip();
}

void showMenuWithTips (juce::PopupMenu menu, juce::LookAndFeel& lookAndFeel, const juce::PopupMenu::Options& options,
                       const bool tips)
{
    menu.setLookAndFeel (&lookAndFeel);

    if (! tips)
    {
        menu.showMenuAsync (options);
        return;
    }

    // The window goes when the menu closes, whatever closed it.
    auto tipWindow = std::make_shared<MenuTipWindow>();
    menu.showMenuAsync (options, [tipWindow] (int) mutable { tipWindow.reset(); });
}
} // namespace tarn
