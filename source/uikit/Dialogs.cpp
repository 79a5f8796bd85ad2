#include "Dialogs.h"

#include "KeyboardTarget.h"
#include "compat/DesktopOpen.h"
#include "online/UpdateTexts.h"

namespace tarn
{
namespace
{
constexpr int positiveResult = 1;
constexpr int negativeResult = 0;

class KitAlert : public juce::AlertWindow
{
public:
    KitAlert (const juce::String& title, const juce::String& message, juce::Component* parentToCentreOn)
        : juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon, parentToCentreOn),
          owner (parentToCentreOn)
    {
    }

    // However it closes, what it was opened over has the keys again.
    ~KitAlert() override
    {
        returnKeyboardAfterDialog (owner.getComponent());
    }

    // JUCE sends a new window's place to the X server again with its first picture, taking it
    // from where it last heard the window was. A window manager that frames the window can
    // report it at the screen's corner until it has placed it; on a loaded machine that report
    // came first and the question stood in the corner of the screen, away from the plug-in.
    // Drawn as it is shown, the first picture goes out before the window is even mapped.
    void visibilityChanged() override
    {
        juce::AlertWindow::visibilityChanged();

        if (auto* peer = getPeer(); peer != nullptr && isVisible())
        {
            repaint();
            peer->performAnyPendingRepaintsNow();
        }
    }

    // Return acts only through a key that has it as its shortcut; JUCE would otherwise
    // press a lone key with it (the update notice without a link has only LATER, on Escape).
    bool keyPressed (const juce::KeyPress& key) override
    {
        if (key.isKeyCode (juce::KeyPress::returnKey) && ! hasShortcut (key))
            return true;

        return juce::AlertWindow::keyPressed (key);
    }

private:
    juce::Component::SafePointer<juce::Component> owner;

    bool hasShortcut (const juce::KeyPress& key) const
    {
        for (auto* child : getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child))
                if (button->isRegisteredForShortcut (key))
                    return true;

        return false;
    }
};

void showModally (std::unique_ptr<juce::AlertWindow> alert, juce::ModalComponentManager::Callback* callback)
{
    alert.release()->enterModalState (true, callback, true);
}
} // namespace

std::unique_ptr<juce::AlertWindow> makeAlert (juce::Component* parent,
                                              juce::LookAndFeel* lookAndFeel,
                                              const juce::String& title,
                                              const juce::String& message)
{
    auto alert = std::make_unique<KitAlert> (title, message, parent);

    if (lookAndFeel != nullptr && &alert->getLookAndFeel() != lookAndFeel)
        alert->setLookAndFeel (lookAndFeel);

    return alert;
}

void askYesNo (juce::Component* parent,
               juce::LookAndFeel* lookAndFeel,
               const juce::String& title,
               const juce::String& message,
               const juce::String& yesText,
               const juce::String& noText,
               std::function<void()> onYes)
{
    auto alert = makeAlert (parent, lookAndFeel, title, message);
    alert->addButton (yesText, positiveResult, juce::KeyPress (juce::KeyPress::returnKey));
    alert->addButton (noText, negativeResult, juce::KeyPress (juce::KeyPress::escapeKey));

    showModally (std::move (alert), juce::ModalCallbackFunction::create ([onYes = std::move (onYes)] (int result)
                                                                         {
                                                                             if (result == positiveResult && onYes)
                                                                                 onYes();
                                                                         }));
}

void showUpdateAlert (juce::Component* parent,
                      juce::LookAndFeel* lookAndFeel,
                      const online::UpdateInfo& info,
                      AddressOpener openAddress)
{
    if (! openAddress)
        openAddress = compat::openWebAddress;

    auto alert = makeAlert (parent, lookAndFeel, online::updateAlertTitle(), online::updateAlertText (info));
    const auto linkIsValid = online::isValidUpdateUrl (info);

    if (linkIsValid)
        alert->addButton ("DOWNLOAD", positiveResult, juce::KeyPress (juce::KeyPress::returnKey));

    alert->addButton ("LATER", negativeResult, juce::KeyPress (juce::KeyPress::escapeKey));

    showModally (std::move (alert),
                 juce::ModalCallbackFunction::create ([link = info.download, linkIsValid, open = std::move (openAddress)] (int result)
                                                      {
                                                          if (result == positiveResult && linkIsValid)
                                                              open (link);
                                                      }));
}

void showMessage (juce::Component* parent,
                  juce::LookAndFeel* lookAndFeel,
                  const juce::String& title,
                  const juce::String& message)
{
    auto alert = makeAlert (parent, lookAndFeel, title, message);
    alert->addButton ("OK", negativeResult,
                      juce::KeyPress (juce::KeyPress::returnKey),
                      juce::KeyPress (juce::KeyPress::escapeKey));
    showModally (std::move (alert), nullptr);
}
} // namespace tarn
