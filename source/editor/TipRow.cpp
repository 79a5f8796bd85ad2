#include "TipRow.h"

#include "uikit/MenuOrigin.h"

#include <cmath>
#include <memory>
#include <typeinfo>

namespace tarn
{
namespace
{
// The largest whole-pixel rectangle inside the area.
juce::Rectangle<int> insideOf (const juce::Rectangle<float> area)
{
    return juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (area.getX()), (int) std::ceil (area.getY()),
                                                     (int) std::floor (area.getRight()), (int) std::floor (area.getBottom()));
}
} // namespace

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

juce::Rectangle<int> placeMenuTip (const juce::Point<int> tipSize, const juce::Rectangle<int> row,
                                   const juce::Rectangle<int> menu, const juce::Array<juce::Rectangle<int>>& openMenus,
                                   const juce::Rectangle<int> display)
{
    auto menus = openMenus;
    menus.addIfNotAlreadyThere (menu);
    auto allMenus = menu;

    for (const auto& other : menus)
        allMenus = allMenus.getUnion (other);

    const auto covered = [&menus] (const juce::Rectangle<int> tip)
    {
        int area = 0;

        for (const auto& other : menus)
        {
            const auto overlap = tip.getIntersection (other);
            area += overlap.getWidth() * overlap.getHeight();
        }

        return area;
    };

    constexpr int gap = 4;
    const int besides[] { menu.getRight() + gap, menu.getX() - gap - tipSize.x, allMenus.getRight() + gap,
                          allMenus.getX() - gap - tipSize.x };

    // Level with the row, but never above or below the display.
    const auto top = juce::jlimit (display.getY(), juce::jmax (display.getY(), display.getBottom() - tipSize.y),
                                   row.getCentreY() - tipSize.y / 2);
    std::optional<juce::Rectangle<int>> leastCovering;
    int leastCovered = 0;

    for (const auto x : besides)
    {
        const juce::Rectangle<int> beside { x, top, tipSize.x, tipSize.y };
        const auto onDisplay = beside.constrainedWithin (display);
        const auto cover = covered (onDisplay);

        if (onDisplay == beside && cover == 0)
            return beside;

        if (! leastCovering.has_value() || cover < leastCovered)
        {
            leastCovering = onDisplay;
            leastCovered = cover;
        }
    }

    return *leastCovering;
}

MenuTipWindow::MenuTipWindow() : juce::TooltipWindow (nullptr, delayMs)
{
    setLookAndFeel (&look);
    follower.startTimer (50);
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
    auto* tipRow = dynamic_cast<TipRow*> (&component);

    if (tipRow == nullptr || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return {};

    row = tipRow;
    return tipRow->getTooltip();
}

std::optional<juce::Rectangle<int>> MenuTipWindow::placeBesideMenu (const juce::Point<int> tipSize) const
{
    auto* shownRow = row.getComponent();

    if (shownRow == nullptr || ! shownRow->isShowing())
        return std::nullopt;

    auto& desktop = juce::Desktop::getInstance();
    const auto& menu = *shownRow->getTopLevelComponent();
    const auto* display = desktop.getDisplays().getDisplayForRect (shownRow->getScreenBounds());

    if (display == nullptr)
        return std::nullopt;

    // This window draws at the scale of the row under the pointer, so a screen rectangle is
    // that much smaller in its units. (JUCE hands the look the display's area unscaled, which
    // let a tip at 200 % run past the display's edge.)
    const auto units = desktop.getGlobalScaleFactor() / getDesktopScaleFactor();
    const auto inUnits = [units] (const juce::Rectangle<int> area) { return area.toFloat() * units; };

    // Every open menu is a window of the same kind as the row's own.
    juce::Array<juce::Rectangle<int>> menus;

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i);
            window != nullptr && window->isShowing() && typeid (*window) == typeid (menu))
            menus.add (inUnits (window->getScreenBounds()).getSmallestIntegerContainer());

    return placeMenuTip (tipSize, inUnits (shownRow->getScreenBounds()).getSmallestIntegerContainer(),
                         inUnits (menu.getScreenBounds()).getSmallestIntegerContainer(), menus,
                         insideOf (inUnits (display->userArea)));
}

juce::Rectangle<int> MenuTipWindow::Look::getTooltipBounds (const juce::String& tipText, const juce::Point<int> position,
                                                           const juce::Rectangle<int> parentArea)
{
    const auto plain = TooltipLook::getTooltipBounds (tipText, position, parentArea);
    return window.placeBesideMenu ({ plain.getWidth(), plain.getHeight() }).value_or (plain);
}

void MenuTipWindow::Follower::timerCallback()
{
    if (! window.isVisible())
        return;

    const auto place = window.placeBesideMenu ({ window.getWidth(), window.getHeight() });

    if (place.has_value() && *place != window.getBounds())
        window.setBounds (*place);
}

void showMenuWithTips (juce::PopupMenu menu, juce::LookAndFeel& lookAndFeel, const juce::PopupMenu::Options& options,
                       const bool tips)
{
    menu.setLookAndFeel (&lookAndFeel);

    if (! tips)
    {
        showMenuFrom (std::move (menu), options);
    }
    else
    {
        // The window goes when the menu closes, whatever closed it.
        auto tipWindow = std::make_shared<MenuTipWindow>();
        showMenuFrom (std::move (menu), options, [tipWindow] (int) mutable { tipWindow.reset(); });
    }
}
} // namespace tarn
