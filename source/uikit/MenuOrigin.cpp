#include "MenuOrigin.h"

namespace tarn
{
namespace
{
struct OpenMenu
{
    juce::Component::SafePointer<juce::Component> menuWindow;
    juce::Component::SafePointer<juce::Component> originWindow;
};

OpenMenu& openMenu()
{
    static OpenMenu menu;
    return menu;
}
} // namespace

void noteMenuOpenedFrom (const juce::Component& origin)
{
    // showMenuAsync puts the menu's window on screen and makes it modal before it returns.
    openMenu() = { juce::Component::getCurrentlyModalComponent(), origin.getTopLevelComponent() };
}

bool isMenuOpenFrom (const juce::Component& window)
{
    const auto& menu = openMenu();
    return menu.menuWindow != nullptr && menu.menuWindow->isVisible() && menu.originWindow != nullptr
           && menu.originWindow.getComponent() == window.getTopLevelComponent();
}
} // namespace tarn
