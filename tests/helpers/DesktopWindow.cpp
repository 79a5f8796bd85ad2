#include "DesktopWindow.h"

#include "XErrors.h"

namespace solvane::test
{
DesktopWindow::DesktopWindow (juce::Component& content)
    : component (content), eventTime (juce::Time::currentTimeMillis())
{
    ignoreXErrors();
    component.addToDesktop (0);
    component.setVisible (true);
    runMessageLoop (30);

    // As a user's first click would: the window becomes the active one, so the process is the
    // foreground application (JUCE closes popup menus of a background one). X gives the focus
    // only to a window that is already mapped, which on a busy machine can take a while, so
    // ask again until the window has it. A component that wants the keyboard focus takes it
    // when the window's focus event arrives; wait for that too, or a late event would pull
    // the focus back from whatever a test focused in the meantime.
    const auto settled = [this]
    {
        return peer().isFocused()
               && (! component.getWantsKeyboardFocus() || juce::Component::getCurrentlyFocusedComponent() != nullptr);
    };

    for (int attempt = 0; attempt < 100 && ! settled(); ++attempt)
    {
        if (! peer().isFocused())
            peer().grabFocus();

        runMessageLoop (30);
    }

    // The pointer starts outside: JUCE remembers where an earlier window last saw it.
    leave();
}

DesktopWindow::~DesktopWindow()
{
    // Releases the buttons, so the next window starts with a mouse that is up.
    if (component.getPeer() != nullptr)
    {
        heldButtons = {};
        leave();
    }

    component.removeFromDesktop();
}

juce::ComponentPeer& DesktopWindow::peer() const
{
    auto* windowPeer = component.getPeer();
    jassert (windowPeer != nullptr);
    return *windowPeer;
}

void DesktopWindow::send (const juce::Point<float> position, const juce::ModifierKeys buttons, const int gapMs)
{
    eventTime += gapMs;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons().withFlags (
        buttons.getRawFlags() & juce::ModifierKeys::allMouseButtonModifiers);
    peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                             juce::ModifierKeys::currentModifiers, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, eventTime);
}

void DesktopWindow::moveTo (const juce::Point<float> position)
{
    send (position, heldButtons, 20);
}

void DesktopWindow::press (const juce::Point<float> position, const juce::ModifierKeys buttons)
{
    heldButtons = buttons;
    // Well apart from the last press, so two clicks never make a double click.
    send (position, heldButtons, 1000);
}

void DesktopWindow::release (const juce::Point<float> position)
{
    heldButtons = {};
    // Soon after the press: JUCE takes a press held over 300 ms for a long press.
    send (position, heldButtons, 50);
}

void DesktopWindow::click (const juce::Point<float> position, const juce::ModifierKeys buttons)
{
    moveTo (position);
    press (position, buttons);
    release (position);
}

void DesktopWindow::leave()
{
    // A real place outside, not JUCE's off-screen mark: JUCE does not remember that one as the
    // last position, so coming back to where the pointer was would give no move.
    moveTo ({ -50.0f, -50.0f });
}

bool DesktopWindow::pressKey (const juce::KeyPress& key)
{
    return peer().handleKeyPress (key);
}

void DesktopWindow::runMessageLoop (const int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace solvane::test
