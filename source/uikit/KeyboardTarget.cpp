#include "KeyboardTarget.h"

namespace tarn
{
namespace
{
juce::Component::SafePointer<juce::Component>& wanted()
{
    static juce::Component::SafePointer<juce::Component> component;
    return component;
}
} // namespace

void takeKeyboard (juce::Component& component)
{
    wanted() = &component;

    if (! component.isShowing())
        return;

    // JUCE asks for the window's focus only when it does not think the component has the
    // keyboard already, and a host may have taken the window's focus back since.
    if (auto* peer = component.getPeer(); peer != nullptr && ! peer->isFocused())
        peer->grabFocus();

    component.grabKeyboardFocus();
}

juce::Component* wantedKeyboardComponent()
{
    auto* component = wanted().getComponent();
    return component != nullptr && component->isShowing() ? component : nullptr;
}
} // namespace tarn
