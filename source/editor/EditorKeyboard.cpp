#include "SolvaneEditor.h"

#include "browser/AboutCard.h"
#include "browser/PresetBrowser.h"
#include "browser/PresetMetaPlate.h"
#include "browser/QuickStartPanel.h"
#include "uikit/KeyboardTarget.h"

// Where keys go in a host that keeps the keyboard focus on a window of its own. The keys
// still reach ours while the pointer is over it, but JUCE gives none of our components its
// focus there, so they would end at the window's outermost component, past every card and
// field. The editor listens at that component and passes them on to what the user is
// working in: an open value box, plate or card, else its own shortcuts.

juce::Component* SolvaneEditor::keyboardOwner() const
{
    // Topmost first: the metadata plate lies over everything else in the view, an open card
    // over the panel and its value box.
    for (int i = view.getNumChildComponents(); --i >= 0;)
        if (auto* plate = dynamic_cast<tarn::PresetMetaPlate*> (view.getChildComponent (i)); plate != nullptr && plate->isVisible())
            return plate;

    if (browser != nullptr)
        return browser;

    if (quickStart != nullptr)
        return quickStart;

    if (aboutCard != nullptr)
        return aboutCard;

    auto* box = panel.getValueEditor();
    return box != nullptr && box->isShowing() ? box : nullptr;
}

juce::Component* SolvaneEditor::keyboardTarget()
{
    auto* owner = keyboardOwner();

    if (owner == nullptr)
        return this;

    // The field of the card that was last given the keyboard, else the card.
    auto* wanted = tarn::wantedKeyboardComponent();
    return wanted != nullptr && (wanted == owner || owner->isParentOf (wanted)) ? wanted : owner;
}

bool SolvaneEditor::routeKey (const juce::KeyPress& key)
{
    // A message or question box takes its keys itself.
    if (juce::Component::getNumCurrentlyModalComponents() > 0)
        return false;

    auto* target = keyboardTarget();
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    // JUCE has offered the key to the component with the focus and its parents already.
    if (target == nullptr || (focused != nullptr && (focused == target || target->isParentOf (focused))))
        return false;

    // As JUCE would with the focus there: the target, then its parents up to the editor.
    return tarn::passKey (key, *target, getParentComponent());
}

void SolvaneEditor::clickedForKeyboard (const juce::MouseEvent& event)
{
    // A click in a text field, card or plate takes the keyboard for the window. The press has
    // asked already, but a host that takes the focus back on a press has had its turn since.
    auto* owner = keyboardOwner();
    juce::Component* target = nullptr;

    for (auto* component = event.eventComponent; component != nullptr && component != this;
         component = component->getParentComponent())
    {
        const auto inOwner = owner != nullptr && (component == owner || owner->isParentOf (component));

        if (dynamic_cast<juce::TextEditor*> (component) != nullptr || (inOwner && component->getWantsKeyboardFocus()))
        {
            target = component;
            break;
        }

        if (component == owner)
        {
            target = owner;
            break;
        }
    }

    if (target != nullptr && target->isShowing())
        tarn::takeKeyboard (*target);
}

void SolvaneEditor::focusGained (const FocusChangeType cause)
{
    // A card opened from a menu asked for the keyboard while the menu held it; when the
    // window has it again, it belongs to the card. A click of the user's goes where it was.
    if (cause == focusChangedByMouseClick)
        return;

    if (auto* target = keyboardTarget(); target != nullptr && target != this)
        tarn::takeKeyboard (*target);
}

void SolvaneEditor::attachKeyRouter()
{
    auto* outermost = getTopLevelComponent();

    if (outermost == keyRouterHost.getComponent())
        return;

    detachKeyRouter();
    outermost->addKeyListener (&keyRouter);
    keyRouterHost = outermost;
}

void SolvaneEditor::detachKeyRouter()
{
    if (auto* host = keyRouterHost.getComponent())
        host->removeKeyListener (&keyRouter);

    keyRouterHost = nullptr;
}
