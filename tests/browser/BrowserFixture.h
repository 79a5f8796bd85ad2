/*
 * A test fixture for the preset browser. PresetBrowserTestAccess forwards to the browser's private
 * model state and actions. BrowserFixture gives each test a fresh settings folder, trash folder
 * and presets folder holding three user presets, plus a processor and a browser opened with
 * callbacks that record what they are asked to do. Tests call open() first, because click, wheel
 * and press dereference the browser. These helpers build mouse and key events by hand and call the
 * browser's handlers directly. Teardown dismisses alerts, destroys the browser, then runs queued
 * messages.
 */
#pragma once

#include "browser/PresetBrowser.h"
#include "browser/PresetCallbacks.h"
#include "compat/Trash.h"
#include "framework/FactoryPresets.h"
#include "framework/PresetCatalogue.h"
#include "framework/PresetLists.h"
#include "framework/PresetStore.h"
#include "framework/Settings.h"
#include "processor/SolvaneProcessor.h"

#include "JucePrinters.h"
#include "ModalAlerts.h"
#include "TestPresets.h"
#include "XErrors.h"

#include <gtest/gtest.h>

#include <memory>

// The tests' view of the browser's model state.
namespace tarn
{
// Static forwarders, one for each piece of the browser's state or action that a test reads or
// drives.
struct PresetBrowserTestAccess
{
    using Item = PresetBrowser::Item;

    static const juce::StringArray& sidebar (const PresetBrowser& b) { return b.sidebar; }
    static const juce::String& section (const PresetBrowser& b) { return b.section; }
    static const juce::String& selectedKey (const PresetBrowser& b) { return b.selectedKey; }
    static int scroll (const PresetBrowser& b) { return b.scroll; }
    static int visibleRowCount (const PresetBrowser& b) { return b.visibleRowCount(); }
    static bool showFactory (const PresetBrowser& b) { return b.showFactory; }
    static bool showUser (const PresetBrowser& b) { return b.showUser; }
    static const juce::StringArray& favourites (const PresetBrowser& b) { return b.favourites; }
    static juce::StringArray searchTokens (const juce::String& text) { return PresetBrowser::searchTokens (text); }
    static juce::String tagsText (const Item& item) { return PresetBrowser::tagsText (item); }
    static int sectionCount (const PresetBrowser& b, const juce::String& name) { return b.sectionCount (name); }
    static void chooseSection (PresetBrowser& b, const juce::String& name) { b.chooseSection (name); }
    static void toggleFavourite (PresetBrowser& b, const Item& item) { b.toggleFavourite (item); }
    static void select (PresetBrowser& b, const Item& item) { b.select (item); }
    static void removeWithDialog (PresetBrowser& b, const Item& item) { b.remove (item); }
    static void renameWithDialog (PresetBrowser& b, const Item& item) { b.rename (item); }
    static const Item* selectedItem (const PresetBrowser& b) { return b.selectedItem(); }
    static juce::TextEditor& searchBox (PresetBrowser& b) { return b.searchBox; }

    // Finds a key by its shown text among the six keys. It throws when none matches, so a test
    // that names a missing key fails there.
    static GlassButton& key (PresetBrowser& b, const juce::String& text)
    {
        for (auto* k : { &b.factoryKey, &b.userKey, &b.deleteKey, &b.saveAsKey, &b.loadKey, &b.keepOpenKey })
            if (k->getButtonText() == text)
                return *k;

        throw std::runtime_error ("no such key");
    }

    // The names of the browser's visible items, in their order.
    static juce::StringArray visibleNames (const PresetBrowser& b)
    {
        juce::StringArray names;

        for (const auto& item : b.visibleItems())
            names.add (item.name);

        return names;
    }

    // The names in the given section, passing search through to sectionItems.
    static juce::StringArray sectionNames (const PresetBrowser& b, const juce::String& name, const juce::String& search = {})
    {
        juce::StringArray names;

        for (const auto& item : b.sectionItems (name, search))
            names.add (item.name);

        return names;
    }
};
} // namespace tarn

namespace solvane::test
{
using Access = tarn::PresetBrowserTestAccess;
using Item = tarn::PresetBrowser::Item;

// A fresh settings folder and presets folder under the test's HOME, the factory list and a
// few user presets, and a browser built on the preset library with counting editor hooks.
class BrowserFixture : public testing::Test
{
protected:
    // The settings override is cleared and the settings and trash folders deleted before the
    // presets folder is made, so every test starts from the same three user presets.
    BrowserFixture()
    {
        ignoreXErrors();
        tarn::settings::setSettingsOverride ({});
        tarn::settings::settingsFolder().deleteRecursively();
        trashFolder().deleteRecursively();
        vandrel::presetsFolder().createDirectory();

        saveUser ("Dark Vocal", "Vocals", { "Dark", "smooth" }, "Low and close for a ballad.");
        saveUser ("My Keys", "Keys", {}, {});
        saveUser ("Zebra", "User", { "stripes" }, {});
    }

    // Alerts are dismissed first, then the browser is destroyed, then ten milliseconds of messages
    // are run.
    ~BrowserFixture() override
    {
        dismissAllAlerts();
        browser.reset();
        runMessages (10);
    }

    static juce::File trashFolder()
    {
        return tarn::compat::homeTrashFolder();
    }

    static void saveUser (const juce::String& name, const juce::String& category, const juce::StringArray& tags,
                          const juce::String& description)
    {
        saveTestUserPreset (name, category, tags, description);
    }

    // The library-side members as the plug-in fills them, except that reveal only records
    // what it was asked to show (no test starts the desktop's file manager) and the messages
    // meant for the editor's message box are recorded.
    tarn::PresetBrowser::Callbacks libraryCallbacks()
    {
        // Whatever the library side would show in the editor's message box is collected in told.
        auto c = vandrel::ui::presetCallbacks (processor, [this] (const juce::String& text) { told.add (text); });
        c.reveal = [this] (const Item& item) { revealed.add (item.name); };
        return c;
    }

    // Makes the preset of that key ("F:" or "U:" and a name) the processor's current one.
    void makeCurrent (const juce::String& key)
    {
        // For "U:Zebra" the identity gets the name "Zebra" and 1; an "F:" key gets 0.
        processor.platform.setIdentity ({ key.substring (2), key.startsWith ("U:") ? 1 : 0, 0 }, false);
    }

    // The library members plus the editor's, which count what they are asked to do.
    tarn::PresetBrowser::Callbacks editorCallbacks()
    {
        auto c = libraryCallbacks();
        // load records each item's key, while editMeta and reveal record names.
        c.load = [this] (const Item& item) { loaded.add (item.key()); };
        c.editMeta = [this] (const Item& item) { edited.add (item.name); };
        c.saveAs = [this] { ++saveAsCalls; };
        c.close = [this] { ++closeCalls; };
        // keepOpen and setKeepOpen share the fixture's flag, so a toggle made through the browser
        // can be read back.
        c.keepOpen = [this] { return keepOpen; };
        c.setKeepOpen = [this] (bool on) { keepOpen = on; };
        return c;
    }

    tarn::PresetBrowser& open (tarn::PresetBrowser::Callbacks callbacks, int width = 1180, int height = 560)
    {
        browser = std::make_unique<tarn::PresetBrowser> (std::move (callbacks));
        browser->setSize (width, height);
        return *browser;
    }

    tarn::PresetBrowser& open() { return open (editorCallbacks()); }

    // Builds the catalogue again from the processor's parameters on each call and returns the item
    // with that key, or throws when there is none.
    Item row (const juce::String& key)
    {
        for (const auto& item : tarn::toBrowserItems (vandrel::buildPresetCatalogue (processor.parameters)))
            if (item.key() == key)
                return item;

        throw std::runtime_error ("no row " + key.toStdString());
    }

    // The centre of the i-th drawn row, right of the star.
    static juce::Point<float> rowPoint (int i) { return { 400.0f, 140.0f + 40.0f * (float) i + 19.0f }; }
    // The same row height at the star's x of 270. Row 2, for example, is at y 140 + 80 + 19 = 239.
    static juce::Point<float> starPoint (int i) { return { 270.0f, 140.0f + 40.0f * (float) i + 19.0f }; }
    // Sidebar entries are 31 apart from 108, centred 14 down, so entry 1 is at y 153.
    static juce::Point<float> sidebarPoint (int i) { return { 60.0f, 108.0f + 31.0f * (float) i + 14.0f }; }

    // Builds a MouseEvent whose source and origin are the browser. It calls mouseDoubleClick when
    // clicks is above 1, and mouseDown otherwise.
    void click (juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
    {
        const auto time = juce::Time::getCurrentTime();
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f, browser.get(), browser.get(), time, at, time, clicks, false);

        if (clicks > 1)
            browser->mouseDoubleClick (event);
        else
            browser->mouseDown (event);
    }

    // A wheel move over the first row, with only deltaY set.
    void wheel (float deltaY)
    {
        const auto time = juce::Time::getCurrentTime();
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), rowPoint (0), {}, 0.0f, 0.0f,
                                      0.0f, 0.0f, 0.0f, browser.get(), browser.get(), time, rowPoint (0), time, 0,
                                      false);
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        browser->mouseWheelMove (event, details);
    }

    // Returns whether the browser handled the key.
    bool press (int keyCode, juce::ModifierKeys mods = {})
    {
        return browser->keyPressed (juce::KeyPress (keyCode, mods, 0));
    }

    SolvaneProcessor processor;
    std::unique_ptr<tarn::PresetBrowser> browser;
    bool keepOpen = false;
    // loaded holds preset keys, edited and revealed hold names, and told holds message texts.
    juce::StringArray loaded, edited, revealed, told;
    // Counts of the saveAs and close callbacks, which take no item.
    int saveAsCalls = 0;
    int closeCalls = 0;
};
} // namespace solvane::test
