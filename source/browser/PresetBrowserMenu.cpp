/*
 * Builds the right-click menu for a preset row and the modal rename and delete dialogs, each of
 * which calls into the browser's callbacks record and then refreshes or repaints. rowMenu decides
 * which actions a row offers. Every row gets Load and a favourite toggle. User presets add Rename,
 * Delete and the optional edit and reveal actions, and factory presets outside Init can be hidden.
 * showRowMenu shows the menu at the mouse and keeps rowMenuOpen true until the menu's result
 * arrives.
 */
#include "PresetBrowser.h"

#include "framework/PresetLists.h"
#include "uikit/Dialogs.h"
#include "uikit/GlassOverlay.h"
#include "uikit/MenuOrigin.h"
#include "uikit/MenuPainters.h"

// The row menu and the rename and delete dialogs. Their answers arrive later on the message
// thread, when the browser may already be gone: every one of them holds a safe pointer to
// the browser and does nothing without it.
namespace tarn
{
namespace
{
// Button result codes; the modal callbacks act only on confirmed, so any other result does
// nothing.
constexpr int confirmed = 1;
constexpr int cancelled = 0;

void enterModally (std::unique_ptr<juce::AlertWindow> alert, std::function<void (int)> onResult)
{
    // release hands the window to JUCE's modal manager, and the final true asks it to delete the
    // window when dismissed, so nothing here owns it after this call.
    alert.release()->enterModalState (true, juce::ModalCallbackFunction::create (std::move (onResult)), true);
}
} // namespace

juce::PopupMenu PresetBrowser::rowMenu (const Item& item)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (item.name);

    // Menu actions are posted to run after the menu has gone, so each checks the browser.
    const auto entry = [this, item] (const juce::String& text, std::function<void (PresetBrowser&, const Item&)> action)
    {
        // The row is captured by value, so the action still has its data after a refresh has
        // replaced the browser's items.
        return makeMenuItem (text, {}, [browser = juce::Component::SafePointer<PresetBrowser> (this), item, action]
                             {
                                 if (browser != nullptr)
                                     action (*browser, item);
                             });
    };

    // Calls the load callback with the clicked row rather than going through loadSelected, so it
    // loads that row even if the selection has moved since.
    menu.addItem (entry ("Load", [] (PresetBrowser& browser, const Item& row)
    {
        if (browser.callbacks.load)
        {
            browser.callbacks.load (row);
            browser.repaint();
        }
    }));

    // The label is fixed when the menu is built; the action toggles whatever the state is when it
    // runs.
    menu.addItem (entry (isFavourite (item) ? "Remove from favourites" : "Add to favourites",
                         [] (PresetBrowser& browser, const Item& row) { browser.toggleFavourite (row); }));

    if (item.user)
    {
        menu.addSeparator();

        // Optional actions appear only when their callback is set and are checked again when they
        // run.
        if (callbacks.editMeta)
            menu.addItem (entry ("Edit category / tags...", [] (PresetBrowser& browser, const Item& row)
            {
                if (browser.callbacks.editMeta)
                    browser.callbacks.editMeta (row);
            }));

        menu.addItem (entry ("Rename...", [] (PresetBrowser& browser, const Item& row) { browser.rename (row); }));
        menu.addItem (entry ("Delete...", [] (PresetBrowser& browser, const Item& row) { browser.remove (row); }));

        if (callbacks.reveal)
            menu.addItem (entry ("Show in folder", [] (PresetBrowser& browser, const Item& row)
            {
                if (browser.callbacks.reveal)
                    browser.callbacks.reveal (row);
            }));
    }
    else if (callbacks.setHidden && item.category != "Init")
    {
        // Offered only for factory rows outside the Init category; the action flips the row's
        // hidden flag, and refresh reloads the items so the new flag shows.
        menu.addSeparator();
        menu.addItem (entry (item.hidden ? "Unhide" : "Hide", [] (PresetBrowser& browser, const Item& row)
        {
            if (browser.callbacks.setHidden)
            {
                browser.callbacks.setHidden (row, ! row.hidden);
                browser.refresh();
            }
        }));
    }

    return menu;
}

void PresetBrowser::showRowMenu (const Item& item)
{
    auto menu = rowMenu (item);
    menu.setLookAndFeel (&getLookAndFeel());

    // At the window's scale, like the window's own menus, though the card is drawn smaller;
    // watching the browser, so a menu left open never acts on a browser that has gone (the
    // destructor also takes it down).
    const auto mouse = juce::Desktop::getMousePosition();
    showMenuFrom (std::move (menu),
                  juce::PopupMenu::Options()
                      .withTargetComponent (&menuTargetFor (*this))
                      .withTargetScreenArea ({ mouse.x, mouse.y, 1, 1 })
                      .withDeletionCheck (*this),
                  [browser = juce::Component::SafePointer<PresetBrowser> (this)] (int)
                  {
                      if (browser != nullptr)
                          browser->rowMenuOpen = false;
                  });
    // Set once the menu has been started; the result callback above clears it when the menu closes
    // with any result.
    rowMenuOpen = true;
}

void PresetBrowser::remove (const Item& item)
{
    // The reply arrives after the modal state ends, so the row is captured by value in the
    // callback below.
    auto alert = makeAlert (this, &getLookAndFeel(), "Delete preset",
                            "Move \"" + item.name + "\" to the recycle bin?");
    alert->addButton ("Delete", confirmed);
    alert->addButton ("Cancel", cancelled, juce::KeyPress (juce::KeyPress::escapeKey));

    enterModally (std::move (alert), [browser = juce::Component::SafePointer<PresetBrowser> (this), item] (int result)
    {
        // The refresh runs even when the remove callback is missing or reports failure, so the
        // list shows the files as they are either way.
        if (result != confirmed || browser == nullptr)
            return;

        if (browser->callbacks.remove)
            browser->callbacks.remove (item);

        browser->refresh();
    });
}

void PresetBrowser::rename (const Item& item)
{
    auto alert = makeAlert (this, &getLookAndFeel(), "Rename preset", "New name:");
    alert->addTextEditor ("name", item.name);
    alert->addButton ("Rename", confirmed, juce::KeyPress (juce::KeyPress::returnKey));
    alert->addButton ("Cancel", cancelled, juce::KeyPress (juce::KeyPress::escapeKey));

    // The dialog is watched as well, because its text is read in the callback after the modal
    // state ends.
    const juce::Component::SafePointer<juce::AlertWindow> dialog (alert.get());
    enterModally (std::move (alert), [browser = juce::Component::SafePointer<PresetBrowser> (this), dialog, item] (int result)
    {
        if (result != confirmed || browser == nullptr || dialog == nullptr)
            return;

        const auto newName = dialog->getTextEditorContents ("name").trim();

        // Empty, unchanged or unsupported renames do nothing; a name of only spaces counts as
        // empty because of the trim.
        if (newName.isEmpty() || newName == item.name || ! browser->callbacks.rename)
            return;

        // The callback returns the name the preset was stored under, or an empty string when the
        // rename failed.
        const auto stored = browser->callbacks.rename (item, newName);

        // Keeps the selection on the renamed preset: a selected user preset Pad stored as Pad 2
        // gets the key presetKey (true, Pad 2). Only user rows offer Rename, hence true.
        if (stored.isNotEmpty() && item.key() == browser->selectedKey)
            browser->selectedKey = vandrel::presetKey (true, stored);

        browser->refresh();
    });
}
} // namespace tarn
