#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Finding and answering the alert windows a test has opened, as a user would with keys and
// clicks; results and deletion arrive through the message loop.
namespace solvane::test
{
inline void runMessages (int milliseconds = 30)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

inline juce::AlertWindow* topAlert()
{
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

inline juce::StringArray buttonTexts (const juce::Component& alert)
{
    juce::StringArray texts;

    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            texts.add (button->getButtonText());

    return texts;
}

inline void pressKey (juce::Component& alert, int keyCode)
{
    alert.keyPressed (juce::KeyPress (keyCode));
    runMessages();
}

inline void clickButton (juce::AlertWindow& alert, const juce::String& text)
{
    alert.triggerButtonClick (text);
    runMessages();
}

// Dismisses every alert still open, so the next test starts from none.
inline void dismissAllAlerts()
{
    for (int i = 0; i < 20 && topAlert() != nullptr; ++i)
    {
        topAlert()->exitModalState (0);
        runMessages();
    }
}
} // namespace solvane::test
