#include "MenuOrigin.h"

#include "KeyboardTarget.h"
#include "PressedTipWindow.h"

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

// The component of `window` that has the keyboard: JUCE's focus, or the one last given the
// keys (a host that keeps the window's focus for itself leaves JUCE's focus with none), or
// else the window's own component.
juce::Component* keyboardOwnerIn (juce::Component& window)
{
    for (auto* candidate : { juce::Component::getCurrentlyFocusedComponent(), wantedKeyboardComponent() })
        if (candidate != nullptr && candidate->getTopLevelComponent() == &window)
            return candidate;

    return &window;
}
} // namespace

void showMenuFrom (juce::PopupMenu menu, const juce::PopupMenu::Options& options, std::function<void (int)> onClosed)
{
    auto* target = options.getTargetComponent();
    jassert (target != nullptr);

    auto* window = target->getTopLevelComponent();
    const juce::Component::SafePointer<juce::Component> hadKeys (keyboardOwnerIn (*window));
    hideTipsIn (*window);

    menu.showMenuAsync (options, [hadKeys, onClosed = std::move (onClosed)] (int result)
                        {
                            if (result != 0 && hadKeys != nullptr && hadKeys->isShowing()
                                && juce::Component::getNumCurrentlyModalComponents() == 0)
                                takeKeyboard (*hadKeys);

                            if (onClosed)
                                onClosed (result);
                        });

    // showMenuAsync puts the menu's window on screen and makes it modal before it returns.
    openMenu() = { juce::Component::getCurrentlyModalComponent(), window };
}

bool isMenuOpenFrom (const juce::Component& window)
{
    const auto& menu = openMenu();
    return menu.menuWindow != nullptr && menu.menuWindow->isVisible() && menu.originWindow != nullptr
           && menu.originWindow.getComponent() == window.getTopLevelComponent();
}
} // namespace tarn
