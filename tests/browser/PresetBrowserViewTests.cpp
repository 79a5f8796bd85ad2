/*
 * Drives the preset browser inside a real top-level window with key presses, clicks, wheel moves,
 * row menus and alert dialogs. The tests check selection, scrolling, loading, closing, favourites,
 * hidden flags, rename and delete through the fixture's recorded outcomes (loaded, closeCalls,
 * edited, revealed, told). BrowserWindow::show puts a fresh browser in an off-screen host and
 * wraps it in a DesktopWindow, and the helpers pump the message loop after each action so posted
 * work has run before a check. Some tests destroy the browser mid-test to check that late menu
 * picks and dialog answers do nothing.
 */
#include "BrowserFixture.h"
#include "DesktopWindow.h"
#include "UndeletableFile.h"

using namespace solvane::test;

namespace
{
// Collects Strings into a StringArray, so menu expectations can mix literals with built headers.
juce::StringArray texts (std::initializer_list<juce::String> list)
{
    juce::StringArray result;

    for (const auto& text : list)
        result.add (text);

    return result;
}

// The browser inside a real top-level window, driven through the window's peer.
class BrowserWindow : public BrowserFixture
{
protected:
    // Tears down modal alerts and menus first, then the browser, then the window that shows the
    // host.
    ~BrowserWindow() override
    {
        dismissAllAlerts();
        juce::PopupMenu::dismissAllActiveMenus();
        browser.reset();
        window.reset();
    }

    tarn::PresetBrowser& show (tarn::PresetBrowser::Callbacks callbacks)
    {
        // Drops any earlier window before a new browser goes into the host, so one test can show
        // several browsers in turn.
        window.reset();

        // Off the screen: the end-to-end tests drive their own windows with real pointer
        // events on the same X server, and must not land on this one.
        host.setBounds (-4000, -4000, 1180, 560);
        auto& b = open (std::move (callbacks));
        host.addAndMakeVisible (b);
        window = std::make_unique<DesktopWindow> (host);
        // The focus is grabbed so key handling starts on the browser, and 20 message rounds let
        // the new window settle before the test acts.
        b.grabKeyboardFocus();
        runMessages (20);
        return b;
    }

    tarn::PresetBrowser& show() { return show (editorCallbacks()); }

    // Keys go straight to their component: under a shared X server another test's window
    // may hold the focus at any moment.
    bool key (int keyCode, juce::ModifierKeys mods = {})
    {
        // Returns whether the browser claimed the key, which tells handled keys (plain arrows,
        // Return, Escape) from ignored ones such as shift-arrows.
        const auto used = browser->keyPressed (juce::KeyPress (keyCode, mods, 0));
        runMessages (5);
        return used;
    }

    void type (juce::Component& field, const juce::String& text)
    {
        // Each character goes as its own KeyPress, with the character as both code and text, so
        // typing works without the system focus.
        for (auto character : text)
            field.keyPressed (juce::KeyPress ((int) character, {}, character));

        runMessages (5);
    }

    void clickAt (juce::Point<float> at, juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        // Unlike key(), clicks go through the window's peer, so the hit-testing of rows, stars and
        // the sidebar runs as for a real pointer.
        window->click (at, buttons);
        runMessages (20);
    }

    juce::StringArray entryTexts (const juce::PopupMenu& menu)
    {
        juce::StringArray texts;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            // Separators become '---' and section headers are bracketed, so a menu's structure can
            // be compared as plain text.
            texts.add (item.isSeparator ? "---" : item.isSectionHeader ? "[" + item.text + "]" : item.text);
        }

        return texts;
    }

    // Runs the action of the menu entry as a pick from the shown menu does: posted, then
    // delivered by the message loop.
    void pick (const juce::PopupMenu& menu, const juce::String& text)
    {
        // Only the first entry with the text runs. Because its action is posted, a test can
        // destroy the browser between building the menu and running the entry.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == text)
            {
                // An ASSERT inside a void helper returns only from pick; the calling test
                // continues.
                ASSERT_TRUE (it.getItem().action != nullptr);
                juce::MessageManager::callAsync (it.getItem().action);
                runMessages (20);
                return;
            }

        FAIL() << "no entry " << text;
    }

    juce::AlertWindow& alert()
    {
        // Throws instead of returning null, so a test that expects a dialog stops at once rather
        // than dereferencing nothing.
        if (auto* shown = topAlert())
            return *shown;

        throw std::runtime_error ("no alert open");
    }

    juce::Component host;
    std::unique_ptr<DesktopWindow> window;
};
} // namespace

TEST_F (BrowserWindow, ArrowKeysSelectAndScrollReturnLoadsAndCloses)
{
    makeCurrent ("F:Fuzz Box"); // factory position 16 of 22 rows
    auto& b = show();
    const auto rows = Access::visibleRowCount (b);
    ASSERT_EQ (rows, 8);
    // With eight visible rows, showing the current preset as the third row puts the scroll at its
    // index 16 minus 2.
    EXPECT_EQ (Access::scroll (b), 14) << "the current preset shows as the third row";

    // Moving above the view scrolls it up to the selection; moving below scrolls by one.
    Access::select (b, row ("F:Init"));
    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_EQ (Access::selectedKey (b), "F:Vocal Glow");
    EXPECT_FALSE (key (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier)) << "modified arrows are not ours";

    for (int i = 0; i < 10; ++i)
        key (juce::KeyPress::downKey);

    EXPECT_EQ (Access::selectedKey (b), "F:Guitar Amp Push"); // position 11
    // Index 11 is the last visible row when the scroll is 11 - 8 + 1 = 4: moving past the bottom
    // scrolls just enough to keep the selection on the bottom row.
    EXPECT_EQ (Access::scroll (b), 11 - rows + 1);

    // Thirty presses overshoot the 22 rows: the selection stops on the last row, U:Zebra, and the
    // scroll stops at 22 - 8 = 14.
    for (int i = 0; i < 30; ++i)
        key (juce::KeyPress::downKey);

    EXPECT_EQ (Access::selectedKey (b), "U:Zebra");
    EXPECT_EQ (Access::scroll (b), 22 - rows);
    EXPECT_TRUE (loaded.isEmpty()) << "KEEP OPEN is off: arrows only select";
    EXPECT_EQ (closeCalls, 0);

    // With KEEP OPEN off, Return both loads and closes.
    EXPECT_TRUE (key (juce::KeyPress::returnKey));
    EXPECT_EQ (loaded, juce::StringArray ({ "U:Zebra" }));
    EXPECT_EQ (closeCalls, 1);

    EXPECT_TRUE (key (juce::KeyPress::escapeKey));
    EXPECT_EQ (closeCalls, 2);
    EXPECT_EQ (loaded.size(), 1) << "Escape loads nothing";
}

TEST_F (BrowserWindow, KeepOpenArrowsLoadAsTheyGo)
{
    // keepOpen is the fixture setting the KEEP OPEN key shows and writes back, as the end of this
    // test checks.
    keepOpen = true;
    auto& b = show();
    EXPECT_TRUE (Access::key (b, "KEEP OPEN").on);

    Access::chooseSection (b, "User");
    Access::select (b, row ("U:Zebra"));
    // User lists Dark Vocal, My Keys and Zebra; Down on the last row keeps Zebra and still loads
    // it.
    key (juce::KeyPress::downKey);
    EXPECT_EQ (loaded, juce::StringArray ({ "U:Zebra" })) << "the last row stays selected and loads again";

    // A selection filtered out of view: either arrow goes to the first visible row.
    Access::select (b, row ("F:Fuzz Box"));
    // F:Fuzz Box is not in User, so Up lands on U:Dark Vocal, the first visible row, and loads it.
    key (juce::KeyPress::upKey);
    EXPECT_EQ (Access::selectedKey (b), "U:Dark Vocal");
    EXPECT_EQ (loaded[1], "U:Dark Vocal");
    EXPECT_EQ (closeCalls, 0);

    // Return loads and closes whatever KEEP OPEN says, even a row filtered out of view.
    Access::select (b, row ("F:Fuzz Box"));
    key (juce::KeyPress::returnKey);
    EXPECT_EQ (loaded[2], "F:Fuzz Box");
    EXPECT_EQ (closeCalls, 1);

    // With nothing visible Return is left to others.
    Access::searchBox (b).setText ("no such preset", true);
    EXPECT_FALSE (b.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));

    // The KEEP OPEN key flips the setting.
    Access::key (b, "KEEP OPEN").triggerClick();
    runMessages (5);
    EXPECT_FALSE (keepOpen);
    EXPECT_FALSE (Access::key (b, "KEEP OPEN").on);
}

TEST_F (BrowserWindow, TypingSearchesAndEscapeInTheFieldCloses)
{
    auto& b = show();
    auto& field = Access::searchBox (b);

    // Scrolling first means the later check that typing resets the scroll to 0 is a real one.
    wheel (-1.0f);
    type (field, "zeb");
    EXPECT_EQ (Access::visibleNames (b), juce::StringArray ({ "Zebra" }));
    EXPECT_EQ (Access::scroll (b), 0);

    // Escape sent to the search field rather than to the browser still closes it.
    field.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    runMessages (5);
    EXPECT_EQ (closeCalls, 1);
}

TEST_F (BrowserWindow, ClicksLoadStarSectionAndDoubleClick)
{
    auto& b = show();

    // The point helpers give window positions for the nth visible star, sidebar entry or row; row
    // 1 of All is Vocal Glow.
    clickAt (starPoint (1));
    EXPECT_EQ (vandrel::favouritePresetList(), juce::StringArray ({ "F:Vocal Glow" }));
    EXPECT_TRUE (loaded.isEmpty()) << "the star neither loads nor closes";
    EXPECT_EQ (closeCalls, 0);

    clickAt (sidebarPoint (1)); // Favourites
    EXPECT_EQ (Access::section (b), "Favourites");
    EXPECT_EQ (Access::visibleNames (b), juce::StringArray ({ "Vocal Glow" }));

    clickAt (rowPoint (0));
    EXPECT_EQ (loaded, juce::StringArray ({ "F:Vocal Glow" }));
    EXPECT_EQ (Access::selectedKey (b), "F:Vocal Glow");
    EXPECT_EQ (closeCalls, 1) << "KEEP OPEN off: a click loads and closes";

    keepOpen = true;
    // Back to All through sidebar entry 0; row 3 there is Rap Grit.
    clickAt (sidebarPoint (0));
    clickAt (rowPoint (3));
    EXPECT_EQ (loaded[1], "F:Rap Grit");
    EXPECT_EQ (closeCalls, 1) << "KEEP OPEN on: the list stays";

    // The third argument of 2 makes these double clicks.
    click (rowPoint (3), juce::ModifierKeys::leftButtonModifier, 2);
    EXPECT_EQ (closeCalls, 2) << "KEEP OPEN on: a double click closes";
    click (starPoint (3), juce::ModifierKeys::leftButtonModifier, 2);
    click ({ 400.0f, 500.0f }, juce::ModifierKeys::leftButtonModifier, 2);
    EXPECT_EQ (closeCalls, 2) << "not on the star, not below the rows";

    // Hovering a row offers its description as the tooltip.
    window->moveTo (rowPoint (1));
    runMessages (5);
    EXPECT_EQ (b.getTooltip(), vandrel::factoryPresets()[1].description);
    window->leave();
    runMessages (5);
    EXPECT_EQ (b.getTooltip(), "");
}

TEST_F (BrowserWindow, WheelScrollsOneRowAndStaysInRange)
{
    auto& b = show();

    // Each wheel event moves one row whatever its size, so -1 and -0.1 together scroll down by 2.
    wheel (-1.0f);
    wheel (-0.1f);
    EXPECT_EQ (Access::scroll (b), 2);
    wheel (1.0f);
    // Three upward steps from 2 stop at 0 and do not go negative.
    wheel (0.0f);
    wheel (0.0f);
    EXPECT_EQ (Access::scroll (b), 0) << "up, and a zero delta counts as up";

    for (int i = 0; i < 40; ++i)
        wheel (-1.0f);

    // The scroll is clamped at the row count minus the visible rows.
    EXPECT_EQ (Access::scroll (b), 22 - Access::visibleRowCount (b));

    Access::chooseSection (b, "User");
    // Changing the section puts the scroll back at the top.
    EXPECT_EQ (Access::scroll (b), 0);
    wheel (-1.0f);
    EXPECT_EQ (Access::scroll (b), 0) << "a list shorter than the view does not scroll";
}

TEST_F (BrowserWindow, RowMenuEntriesFollowTheRowAndTheCallbacks)
{
    // Zebra starred and Fuzz Box hidden with hidden rows shown give every menu variant: user,
    // plain factory, hidden factory and Init.
    vandrel::setFavourites ({ "U:Zebra" });
    vandrel::setShowHiddenPresets (true);
    vandrel::setPresetHidden ("Fuzz Box", true);
    auto& b = show();

    const auto header = [] (const char* name) { return "[" + juce::String (name) + "]"; };
    EXPECT_EQ (entryTexts (b.rowMenu (row ("U:Zebra"))),
               texts ({ header ("Zebra"), "Load", "Remove from favourites", "---", "Edit category / tags...",
                                    "Rename...", "Delete...", "Show in folder" }));
    EXPECT_EQ (entryTexts (b.rowMenu (row ("F:Vocal Glow"))),
               texts ({ header ("Vocal Glow"), "Load", "Add to favourites", "---", "Hide" }));
    EXPECT_EQ (entryTexts (b.rowMenu (row ("F:Fuzz Box"))),
               texts ({ header ("Fuzz Box"), "Load", "Add to favourites", "---", "Unhide" }));
    // The Init menu ends after its favourite entry, with no separator and no Hide.
    EXPECT_EQ (entryTexts (b.rowMenu (row ("F:Init"))), texts ({ header ("Init"), "Load", "Add to favourites" }));

    // Each pick builds a fresh menu, so its entries reflect what the previous action left.
    pick (b.rowMenu (row ("U:Zebra")), "Load");
    pick (b.rowMenu (row ("U:Zebra")), "Edit category / tags...");
    pick (b.rowMenu (row ("U:Zebra")), "Show in folder");
    pick (b.rowMenu (row ("U:Zebra")), "Remove from favourites");
    EXPECT_EQ (loaded, juce::StringArray ({ "U:Zebra" }));
    EXPECT_EQ (edited, juce::StringArray ({ "Zebra" }));
    EXPECT_EQ (revealed, juce::StringArray ({ "Zebra" }));
    EXPECT_TRUE (vandrel::favouritePresetList().isEmpty());
    EXPECT_EQ (closeCalls, 0) << "the menu's Load leaves the list open";

    pick (b.rowMenu (row ("F:Vocal Glow")), "Hide");
    // The hidden list keeps Fuzz Box first and appends Vocal Glow.
    EXPECT_EQ (vandrel::hiddenPresetList(), juce::StringArray ({ "Fuzz Box", "Vocal Glow" }));
    EXPECT_TRUE (row ("F:Vocal Glow").hidden);
    pick (b.rowMenu (row ("F:Fuzz Box")), "Unhide");
    EXPECT_EQ (vandrel::hiddenPresetList(), juce::StringArray ({ "Vocal Glow" }));

    // Unset callbacks leave their entries out.
    auto callbacks = editorCallbacks();
    callbacks.editMeta = nullptr;
    callbacks.reveal = nullptr;
    callbacks.setHidden = nullptr;
    auto& bare = show (callbacks);
    EXPECT_EQ (entryTexts (bare.rowMenu (row ("U:Zebra"))),
               texts ({ header ("Zebra"), "Load", "Add to favourites", "---", "Rename...", "Delete..." }));
    EXPECT_EQ (entryTexts (bare.rowMenu (row ("F:Vocal Glow"))).size(), 3);
}

TEST_F (BrowserWindow, RenameThroughTheDialogFollowsTheSelection)
{
    makeCurrent ("U:Zebra");
    auto& b = show();

    // The dialog opens filled with the current name, and Cancel leaves the file in place.
    pick (b.rowMenu (row ("U:Zebra")), "Rename...");
    EXPECT_EQ (alert().getName(), "Rename preset");
    ASSERT_NE (alert().getTextEditor ("name"), nullptr);
    EXPECT_EQ (alert().getTextEditorContents ("name"), "Zebra");
    clickButton (alert(), "Cancel");
    EXPECT_TRUE (vandrel::presetFileFor ("Zebra").existsAsFile());

    // The same name, a taken one or one no file can have changes nothing; the selection
    // stays, and what stood in the way is said.
    const struct
    {
        // Input that trims to the current name, or to nothing, changes nothing and reports
        // nothing; the other two report the given message.
        const char* name;
        const char* told;
    } cases[] = { { " Zebra ", nullptr },
                  { "   ", nullptr },
                  { "My Keys", "The preset could not be renamed: a preset named \"My Keys\" exists." },
                  { "?*:", "Please give the preset a name a file can have." } };

    for (const auto& c : cases)
    {
        // told collects what the browser reports through its callback, so it is cleared before
        // each case.
        told.clear();
        Access::renameWithDialog (b, row ("U:Zebra"));
        alert().getTextEditor ("name")->setText (c.name);
        clickButton (alert(), "Rename");
        EXPECT_EQ (told, c.told == nullptr ? juce::StringArray() : juce::StringArray (c.told)) << c.name;
        EXPECT_EQ (Access::selectedKey (b), "U:Zebra") << c.name;
        EXPECT_TRUE (vandrel::presetFileFor ("Zebra").existsAsFile()) << c.name;
        EXPECT_TRUE (vandrel::presetFileFor ("My Keys").existsAsFile()) << c.name;
    }

    told.clear();

    Access::renameWithDialog (b, row ("U:Zebra"));
    // Surrounding spaces are trimmed, so the file becomes Okapi; Return confirms this dialog,
    // unlike the delete dialog.
    alert().getTextEditor ("name")->setText ("  Okapi ");
    pressKey (alert(), juce::KeyPress::returnKey);
    EXPECT_EQ (topAlert(), nullptr);
    EXPECT_FALSE (vandrel::presetFileFor ("Zebra").existsAsFile());
    EXPECT_TRUE (vandrel::presetFileFor ("Okapi").existsAsFile());
    EXPECT_EQ (Access::selectedKey (b), "U:Okapi") << "the highlight follows the renamed preset";
    ASSERT_NE (Access::selectedItem (b), nullptr);
    EXPECT_TRUE (Access::key (b, "DELETE").isEnabled());
    EXPECT_TRUE (told.isEmpty());
}

// A preset file that cannot be moved, rewritten or deleted (a read-only folder): the rename
// or delete says so, and the file, the row, the selection and the lists stay as they were.
TEST_F (BrowserWindow, AFailedRenameOrDeleteIsSaidAndChangesNothing)
{
    makeCurrent ("U:Zebra");
    vandrel::setFavourites ({ "U:Zebra" });
    auto& b = show();
    const auto file = vandrel::presetFileFor ("Zebra");
    const auto contents = file.loadFileAsString();

    {
        // The file is held only inside this block; holds() says whether that was possible here,
        // and the test is skipped if not.
        UndeletableFile keep (file);

        if (! keep.holds())
            GTEST_SKIP() << "no file can be kept from being deleted here";

        Access::renameWithDialog (b, row ("U:Zebra"));
        alert().getTextEditor ("name")->setText ("Okapi");
        clickButton (alert(), "Rename");
        EXPECT_EQ (told, juce::StringArray ({ "The preset file could not be renamed." }));

        // DELETE acts on the selection, U:Zebra, which makeCurrent set above.
        Access::key (b, "DELETE").triggerClick();
        runMessages (20);
        clickButton (alert(), "Delete");
        EXPECT_EQ (told, juce::StringArray ({ "The preset file could not be renamed.",
                                              "The preset file could not be deleted." }));
    }

    EXPECT_EQ (topAlert(), nullptr) << "the browser shows no message of its own";
    EXPECT_EQ (file.loadFileAsString(), contents);
    EXPECT_FALSE (vandrel::presetFileFor ("Okapi").exists());
    EXPECT_FALSE (trashFolder().getChildFile ("files/Zebra.solvane").exists());
    EXPECT_EQ (Access::selectedKey (b), "U:Zebra");
    EXPECT_NE (Access::selectedItem (b), nullptr);
    EXPECT_EQ (Access::sectionCount (b, "User"), 3);
    EXPECT_EQ (vandrel::favouritePresetList(), juce::StringArray ({ "U:Zebra" }));
    // The current identity set by makeCurrent is unchanged after both failures.
    EXPECT_EQ (processor.platform.currentIdentity().bank, 1);

    // Gone before the delete was confirmed: that is what is said.
    Access::removeWithDialog (b, row ("U:My Keys"));
    vandrel::presetFileFor ("My Keys").deleteFile();
    clickButton (alert(), "Delete");
    EXPECT_EQ (told[2], "The preset file could not be found.");
}

// Two files that differ only in the case of the extension (made by hand): each is a row of
// its own, and its star, its highlight, its load, its rename and its delete are its own.
TEST_F (BrowserWindow, CaseTwinFilesAreRowsOfTheirOwn)
{
    const auto plain = vandrel::presetFileFor ("Zebra");
    const auto twin = plain.withFileExtension (".SOLVANE");
    // The twin holds different content (gain 8.0), so later checks can tell which file a load or
    // rename touched.
    const auto placeTwin = [&twin] { return twin.replaceWithText ("<SOLVANEPRESET gain=\"8.0\"/>"); };
    ASSERT_TRUE (placeTwin());
    const auto plainText = plain.loadFileAsString();
    keepOpen = true;
    auto& b = show();

    Access::chooseSection (b, "User");
    // The twin's row keeps the extension in its name, Zebra.SOLVANE, and is listed before Zebra.
    EXPECT_EQ (Access::visibleNames (b), juce::StringArray ({ "Dark Vocal", "My Keys", "Zebra.SOLVANE", "Zebra" }));

    // Starring row 2 stores only U:Zebra.SOLVANE; the plain Zebra key stays unstarred.
    clickAt (starPoint (2));
    EXPECT_EQ (vandrel::favouritePresetList(), juce::StringArray ({ "U:Zebra.SOLVANE" }));
    EXPECT_FALSE (Access::favourites (b).contains ("U:Zebra"));

    // Row 3 and then row 2 load the plain file and then the twin, each by its own key, and the
    // highlight ends on the twin.
    clickAt (rowPoint (3));
    clickAt (rowPoint (2));
    EXPECT_EQ (loaded, juce::StringArray ({ "U:Zebra", "U:Zebra.SOLVANE" }));
    ASSERT_NE (Access::selectedItem (b), nullptr);
    EXPECT_EQ (Access::selectedItem (b)->name, "Zebra.SOLVANE");

    Access::removeWithDialog (b, row ("U:Zebra.SOLVANE"));
    clickButton (alert(), "Delete");
    EXPECT_FALSE (twin.exists());
    // The twin goes to the trash under its own name, the plain file's text is untouched, and the
    // twin's star is dropped.
    EXPECT_TRUE (trashFolder().getChildFile ("files/Zebra.SOLVANE").existsAsFile());
    EXPECT_EQ (plain.loadFileAsString(), plainText);
    EXPECT_TRUE (vandrel::favouritePresetList().isEmpty());

    ASSERT_TRUE (placeTwin());
    Access::renameWithDialog (b, row ("U:Zebra.SOLVANE"));
    alert().getTextEditor ("name")->setText ("Okapi");
    clickButton (alert(), "Rename");
    EXPECT_FALSE (twin.exists());
    // Okapi carries gain 8.0, so the rename moved the twin's content and not the plain Zebra's.
    EXPECT_DOUBLE_EQ ((double) vandrel::readPresetFile (vandrel::presetFileFor ("Okapi"))->values["gain"], 8.0);
    EXPECT_EQ (plain.loadFileAsString(), plainText);
    EXPECT_TRUE (told.isEmpty());
}

TEST_F (BrowserWindow, DeleteThroughTheDialogMovesThePresetToTheTrash)
{
    makeCurrent ("U:Zebra");
    auto& b = show();
    const auto file = vandrel::presetFileFor ("Zebra");

    Access::key (b, "DELETE").triggerClick();
    runMessages (20);
    EXPECT_EQ (alert().getName(), "Delete preset");
    EXPECT_EQ (alert().getDescription(), "Delete preset. Move \"Zebra\" to the recycle bin?"); // title. message
    EXPECT_EQ (buttonTexts (alert()), juce::StringArray ({ "Delete", "Cancel" }));

    pressKey (alert(), juce::KeyPress::returnKey);
    ASSERT_NE (topAlert(), nullptr) << "Return does not delete";
    clickButton (alert(), "Cancel");
    EXPECT_TRUE (file.existsAsFile());

    Access::removeWithDialog (b, row ("U:Zebra"));
    clickButton (alert(), "Delete");
    EXPECT_FALSE (file.existsAsFile());

    const auto trash = trashFolder();
    EXPECT_TRUE (trash.getChildFile ("files/Zebra.solvane").existsAsFile());
    // files/ holds the moved preset and info/ a record whose Path names the folder it came from.
    const auto info = trash.getChildFile ("info/Zebra.solvane.trashinfo").loadFileAsString();
    EXPECT_TRUE (info.startsWith ("[Trash Info]")) << info;
    EXPECT_TRUE (info.contains ("Path=") && info.contains ("/Presets/Zebra.solvane")) << info;

    // User drops from three rows to two.
    EXPECT_EQ (Access::sectionCount (b, "User"), 2);
    EXPECT_EQ (Access::selectedItem (b), nullptr) << "the deleted preset leaves no row highlighted";
    EXPECT_FALSE (Access::key (b, "DELETE").isEnabled());
    EXPECT_FALSE (Access::key (b, "LOAD").isEnabled());
}

TEST_F (BrowserWindow, AnswersAfterTheBrowserHasGoneDoNothing)
{
    int removals = 0;
    int renames = 0;
    int loads = 0;
    auto callbacks = editorCallbacks();
    // Counting callbacks replace the real ones, so any call made after the browser is gone would
    // show.
    callbacks.remove = [&removals] (const Item&) { ++removals; return true; };
    callbacks.rename = [&renames] (const Item&, const juce::String& name) { ++renames; return name; };
    callbacks.load = [&loads] (const Item&) { ++loads; };

    // A menu entry picked just before the browser went: its posted action finds no browser.
    auto& b = show (callbacks);
    const auto menu = b.rowMenu (row ("U:Zebra"));
    // The menu outlives its browser, and its posted actions must neither load nor open the delete
    // dialog.
    browser.reset();
    pick (menu, "Load");
    pick (menu, "Delete...");
    EXPECT_EQ (loads, 0);
    EXPECT_EQ (topAlert(), nullptr);

    // Dialogs answered after the browser went.
    auto& again = show (callbacks);
    Access::removeWithDialog (again, row ("U:Zebra"));
    auto* deleteDialog = topAlert();
    ASSERT_NE (deleteDialog, nullptr);
    // The dialog is still open after its browser is destroyed; clicking Delete must not reach
    // remove.
    browser.reset();
    clickButton (*deleteDialog, "Delete");
    EXPECT_EQ (removals, 0);

    auto& third = show (callbacks);
    Access::renameWithDialog (third, row ("U:Zebra"));
    alert().getTextEditor ("name")->setText ("Okapi");
    auto* renameDialog = topAlert();
    browser.reset();
    clickButton (*renameDialog, "Rename");
    // The same holds for the rename dialog answered after its browser is gone.
    EXPECT_EQ (renames, 0);
}

TEST_F (BrowserWindow, RightClickMenuClosesWithTheBrowser)
{
    auto& b = show();

    // Checked before the message loop runs: JUCE closes the menus of a process that loses
    // the focus, and other tests' windows share the X server.
    window->click (rowPoint (2), juce::ModifierKeys::rightButtonModifier);
    // A right click both selects row 2 and opens a modal popup that is not an alert and uses the
    // browser's look and feel.
    EXPECT_EQ (Access::selectedKey (b), "F:Vocal Forward") << "a right click selects the row";
    auto* menuWindow = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (menuWindow, nullptr);
    EXPECT_EQ (dynamic_cast<juce::AlertWindow*> (menuWindow), nullptr);
    EXPECT_EQ (&menuWindow->getLookAndFeel(), &b.getLookAndFeel());

    // Destroying the browser must close its menu at once, and pumping messages afterwards shows
    // that no entry ran a load.
    browser.reset();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    runMessages (50);
    EXPECT_TRUE (loaded.isEmpty());
}
