#include "KeyboardTarget.h"

namespace tarn
{
namespace
{
// The window's focus events that answer a click arrive within a few milliseconds, on a
// loaded machine within some hundred: the component checks that often, for that long.
constexpr int regainPeriodMs = 100;
constexpr int regainChecks = 8;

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

bool windowHasFocus (const juce::Component& component)
{
    auto* peer = component.getPeer();
    return peer == nullptr || peer->isFocused();
}

// The checks after a component was given the keyboard. JUCE deletes this when it shuts down,
// so no pending check outlives JUCE (or the plug-in's code).
class Regain final : public juce::Timer, private juce::DeletedAtShutdown
{
public:
    static void schedule()
    {
        if (current == nullptr)
            current = new Regain();

        current->checksLeft = regainChecks;
        current->startTimer (regainPeriodMs);
    }

    ~Regain() override
    {
        stopTimer();
        current = nullptr;
    }

private:
    void timerCallback() override
    {
        if (--checksLeft <= 0)
            stopTimer();

        auto* component = wantedKeyboardComponent();

        // A question box has the keys while it is open; the focus already there needs nothing.
        // JUCE's own record can be stale: when the window manager takes the window's focus
        // the moment after it was given, JUCE sees neither change and keeps its focus.
        if (component == nullptr || juce::Component::getCurrentlyModalComponent() != nullptr
            || (component->hasKeyboardFocus (false) && windowHasFocus (*component)))
            return;

        // Not when the keys have gone to another window of ours since.
        const auto* focused = juce::Component::getCurrentlyFocusedComponent();

        if (focused == nullptr || focused->getTopLevelComponent() == component->getTopLevelComponent())
            grab (*component);
    }

    int checksLeft = 0;
    static inline Regain* current = nullptr;
};

// Sits on every component given the keyboard. A key that starts at one of them while another
// component wants the keys (JUCE handed the focus back to the one of before a click, and the
// checks above have not come round yet) goes to the one that wants them, as the user meant.
class StaleFocusGuard final : public juce::KeyListener
{
public:
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override
    {
        auto* target = wantedKeyboardComponent();

        if (target == nullptr || origin == nullptr || target == origin
            || juce::Component::getCurrentlyFocusedComponent() != origin
            || juce::Component::getCurrentlyModalComponent() != nullptr
            || target->getTopLevelComponent() != origin->getTopLevelComponent())
            return false;

        grab (*target);

        // Up to, not into, the outermost component: its own listeners see the key after this.
        passKey (key, *target, target->getTopLevelComponent());

        // Never on to the component that should not have had it.
        return true;
    }
};

StaleFocusGuard& staleFocusGuard()
{
    static StaleFocusGuard guard;
    return guard;
}

void grabAndRegain (juce::Component& component)
{
    grab (component);

    // A host that took the window's focus on the click gives it back a moment later, and JUCE
    // then hands its focus to whatever had it before the click: the component asks again then.
    Regain::schedule();
}

// A component given the keyboard before its window is on screen (a card a window opens with)
// takes it when the window gets there, if it still wants the keys: a host maps its window only
// after the plug-in's view is in it, and gives the focus to a window of its own as it does.
class ArrivalWatch final : private juce::ComponentListener
{
public:
    void watch (juce::Component& component)
    {
        stop();
        watched = &component;
        component.addComponentListener (this);
    }

    void stop()
    {
        if (auto* component = watched.getComponent())
            component->removeComponentListener (this);

        watched = nullptr;
    }

private:
    void componentParentHierarchyChanged (juce::Component& component) override { arrived (component); }
    void componentVisibilityChanged (juce::Component& component) override { arrived (component); }
    void componentBeingDeleted (juce::Component&) override { stop(); }

    void arrived (juce::Component& component)
    {
        if (! component.isShowing())
            return;

        stop();

        if (wanted() == &component)
            grabAndRegain (component);
    }

    juce::Component::SafePointer<juce::Component> watched;
};

ArrivalWatch& arrivalWatch()
{
    static ArrivalWatch watch;
    return watch;
}
} // namespace

void takeKeyboard (juce::Component& component)
{
    wanted() = &component;
    component.addKeyListener (&staleFocusGuard());

    if (! component.isShowing())
    {
        arrivalWatch().watch (component);
        return;
    }

    arrivalWatch().stop();
    grabAndRegain (component);
}

void returnKeyboardAfterDialog (juce::Component* owner)
{
    juce::MessageManager::callAsync ([owner = juce::Component::SafePointer<juce::Component> (owner)]
                                     {
                                         if (owner == nullptr || ! owner->isShowing()
                                             || juce::Component::getNumCurrentlyModalComponents() > 0)
                                             return;

                                         auto* target = wantedKeyboardComponent();

                                         if (target == nullptr || target->getTopLevelComponent() != owner->getTopLevelComponent())
                                             target = owner.getComponent();

                                         takeKeyboard (*target);
                                     });
}

bool passKey (const juce::KeyPress& key, juce::Component& from, const juce::Component* stopAt)
{
    for (auto* component = &from; component != nullptr && component != stopAt; component = component->getParentComponent())
    {
        const juce::Component::SafePointer<juce::Component> alive (component);

        if (component->keyPressed (key) || alive == nullptr)
            return true;
    }

    return false;
}

juce::Component* wantedKeyboardComponent()
{
    auto* component = wanted().getComponent();
    return component != nullptr && component->isShowing() ? component : nullptr;
}
} // namespace tarn
