#include "KeyboardTarget.h"

namespace tarn
{
namespace
{
// Long enough for the window's focus events that answer a click to have arrived.
constexpr int regainDelayMs = 150;

juce::Component::SafePointer<juce::Component>& wanted()
{
    static juce::Component::SafePointer<juce::Component> component;
    return component;
}

void grab (juce::Component& component)
{
    // JUCE asks for the window's focus only when it does not think the component has the
    // keyboard already, and a host may have taken the window's focus back since.
    if (auto* peer = component.getPeer(); peer != nullptr && ! peer->isFocused())
        peer->grabFocus();

    component.grabKeyboardFocus();
}
} // namespace

void takeKeyboard (juce::Component& component)
{
    wanted() = &component;

    if (! component.isShowing())
        return;

    grab (component);

    // A host that took the window's focus on the click gives it back a moment later, and JUCE
    // then hands its focus to whatever had it before the click. Unless the keys have gone to
    // another window of ours since, the component asks once more after that.
    juce::Timer::callAfterDelay (regainDelayMs, [asking = juce::Component::SafePointer<juce::Component> (&component)]
    {
        auto* component = asking.getComponent();

        if (component == nullptr || component != wanted().getComponent() || ! component->isShowing()
            || component->hasKeyboardFocus (false))
            return;

        const auto* focused = juce::Component::getCurrentlyFocusedComponent();

        if (focused == nullptr || focused->getTopLevelComponent() == component->getTopLevelComponent())
            grab (*component);
    });
}

juce::Component* wantedKeyboardComponent()
{
    auto* component = wanted().getComponent();
    return component != nullptr && component->isShowing() ? component : nullptr;
}
} // namespace tarn
