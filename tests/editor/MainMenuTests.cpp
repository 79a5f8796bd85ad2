// The main menu: its rows, ticks and right-hand texts in a few states, its sub-menus, the
// help on its rows, what its entries do, and that entries needing the window do nothing
// once it has closed.
#include "EditorFixture.h"
#include "FakeOpener.h"
#include "MenuRows.h"
#include "ModalAlerts.h"
#include "XErrors.h"
#include "browser/AboutInformation.h"
#include "editor/HelpTexts.h"
#include "framework/Log.h"
#include "framework/PresetStore.h"
#include "framework/PresetLists.h"
#include "framework/SettingsValues.h"
#include "online/UpdateChecker.h"

#include <functional>

namespace
{
using solvane::test::EditorFixture;
using solvane::test::findItem;
using solvane::test::menuRows;
using solvane::test::tipOf;

// The trailing dots the file-dialog rows end with; mainRows appends them to the Load and Save
// preset rows.
const juce::String dots (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));

class MainMenu : public EditorFixture
{
public:
    // Each test starts from the same settings, so the right-hand texts mainRows expects hold:
    // tooltips on, keep-open and hidden presets off, update checks on, and the editor opened at
    // scale 1.0.
    void SetUp() override
    {
        tarn::settings::setTooltips (true);
        tarn::settings::setPresetKeepOpen (false);
        vandrel::setShowHiddenPresets (false);
        tarn::online::UpdateChecker::setCheckForUpdates (true);
        openEditor (1.0f);
    }

    // Maps a controller through the processor's learn path: arm the parameter, feed one CC event
    // on channel 1 with value 64 at sample 0, then apply what is pending. ASSERT_EQ returns only
    // from this helper, so the calling test goes on with the failure recorded.
    void learn (const juce::String& id, int controller)
    {
        auto& midiLearn = processor.platform.midiLearn;
        midiLearn.armLearn (id);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, 64), 0);
        midiLearn.handleMidiForLearn (midi);
        midiLearn.applyPendingMidi();
        ASSERT_EQ (midiLearn.ccForParameter (id), controller);
    }

    // Sets a choice parameter by index. convertTo0to1 turns the index into the normalised value
    // setValueNotifyingHost takes; for example, index 2 of autoLevel's three choices (Off, Match,
    // Follow) gives 1.0.
    void setChoice (const char* id, int index)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 ((float) index));
    }

    // Returns the named item's sub-menu. When there is none, it returns a shared empty menu, so
    // the EXPECT records the failure and the caller can still iterate the result.
    static const juce::PopupMenu& subMenu (const juce::PopupMenu& menu, const juce::String& text)
    {
        auto* item = findItem (menu, text);
        EXPECT_TRUE (item != nullptr && item->subMenu != nullptr) << text;
        static const juce::PopupMenu none;
        return item != nullptr && item->subMenu != nullptr ? *item->subMenu : none;
    }

    // Runs the named top-level item's action as a click would; ASSERT_TRUE returns from this
    // helper before a null action could be called.
    static void choose (const juce::PopupMenu& menu, const juce::String& text)
    {
        auto* item = findItem (menu, text);
        ASSERT_TRUE (item != nullptr && item->action != nullptr) << text;
        item->action();
    }
};

// Expected top-level rows in menuRows form. Each argument is the right-hand text of a row the
// tests vary. midi is appended straight after the MIDI learn text, so pass either an empty string
// or " | N CC".
juce::StringArray mainRows (const juce::String& size, const juce::String& drawer, const juce::String& tooltips,
                            const juce::String& hidden, const juce::String& keepOpen, const juce::String& autoLevel,
                            const juce::String& delta, const juce::String& clip, const juce::String& midi,
                            const juce::String& updates)
{
    // Oversampling, Stage, Character, Calibration, Auto channel and the version stay as the
    // fixture leaves them in both tables below.
    return { "  Init preset", "  Load preset file" + dots, "  Save preset file" + dots, "  Open presets folder",
             "  Show hidden presets | " + hidden, "  Keep preset list open | " + keepOpen, "-",
             "  UI size | " + size + " >", "  ADVANCED drawer | " + drawer, "  Tooltips | " + tooltips, "-", "# SOUND",
             "  Oversampling | 2x >", "  Stage | Tube >", "  Character | I >", "  Auto level | " + autoLevel + " >",
             "  Calibration | -18 dBFS >", "  Delta | " + delta, "  Clip | " + clip, "  Auto channel | ON", "-",
             "  MIDI learn" + midi + " >", "-", "  Check for updates | " + updates, "  Check now", "-", "  User manual",
             "  Copy system info", "  Open log folder", "  About SOLVANE | v1.0.2" };
}

// The menu is built before and after the changes, so the second table shows that building reads
// the state of that moment.
TEST_F (MainMenu, RowsShowTheStateOfTheMomentItOpens)
{
    // No update is known, so the menu starts with Init preset.
    EXPECT_EQ (menuRows (editor->buildMainMenu()), mainRows ("100 %", "OFF", "ON", "OFF", "OFF", "Match", "OFF", "ON", "", "ON"));

    editor->setUiScale (1.25f, false);
    editor->getPanel().toggleAdvanced();
    editor->setTooltipsEnabled (false);
    vandrel::setShowHiddenPresets (true);
    tarn::settings::setPresetKeepOpen (true);
    setChoice ("autoLevel", 2);
    parameter ("delta").setValueNotifyingHost (1.0f);
    parameter ("clip").setValueNotifyingHost (0.0f);
    // Two learned controllers make the MIDI learn row read " | 2 CC".
    learn ("output", 7);
    learn ("trim", 11);
    tarn::online::UpdateChecker::setCheckForUpdates (false);

    EXPECT_EQ (menuRows (editor->buildMainMenu()),
               mainRows ("125 %", "ON", "OFF", "ON", "ON", "Follow", "ON", "OFF", " | 2 CC", "OFF"));
}

TEST_F (MainMenu, SubMenusTickTheCurrentChoice)
{
    editor->setUiScale (1.25f, false);
    setChoice ("autoLevel", 2);
    auto menu = editor->buildMainMenu();

    // Only the current value is ticked; the default choice is marked on the right instead.
    EXPECT_EQ (menuRows (subMenu (menu, "UI size")), juce::StringArray ({ "  75 %", "  100 %", "v 125 %", "  150 %", "  200 %" }));
    EXPECT_EQ (menuRows (subMenu (menu, "Auto level")), juce::StringArray ({ "  Off", "  Match | default", "v Follow" }));
    EXPECT_EQ (menuRows (subMenu (menu, "Oversampling")), juce::StringArray ({ "  Zero Latency", "v 2x | default", "  4x" }));

    // A free corner-grip size matches no preset.
    editor->setUiScale (1.3f, false);
    // With the scale at 1.3, set just above, no preset size matches: the top row shows the exact
    // percentage, 1.3 giving "130 %", and the sub-menu ticks nothing.
    menu = editor->buildMainMenu();
    EXPECT_NE (findItem (menu, "UI size"), nullptr);
    EXPECT_EQ (findItem (menu, "UI size")->shortcutKeyDescription, "130 %");
    EXPECT_FALSE (menuRows (subMenu (menu, "UI size")).joinIntoString ("\n").contains ("v "));
}

TEST_F (MainMenu, MidiLearnSubMenuListsControlsMappingsAndTheArmedOne)
{
    // With nothing learned, the list and Clear all are disabled placeholders.
    auto menu = editor->buildMainMenu();
    EXPECT_EQ (menuRows (subMenu (menu, "MIDI learn")),
               juce::StringArray ({ "  Learn >", "-", "  (off) No mappings yet | Right-click a control", "-", "  (off) Clear all" }));

    learn ("output", 7);
    learn ("trim", 11);
    // Arming gain adds a Cancel row naming the armed control; each mapping gets a Forget row with
    // its CC and control.
    processor.platform.midiLearn.armLearn ("gain");
    menu = editor->buildMainMenu();
    const auto& midi = subMenu (menu, "MIDI learn");
    EXPECT_EQ (menuRows (midi), juce::StringArray ({ "  Learn >", "  Cancel learn | Gain", "-", "  Forget CC 7  Output",
                                                     "  Forget CC 11  Trim", "-", "  Clear all" }));

    const auto controls = menuRows (subMenu (midi, "Learn"));
    // Learn holds one row per processor parameter; the armed one is ticked and learned ones show
    // their CC on the right.
    EXPECT_EQ (controls.size(), (int) processor.getParameters().size());
    EXPECT_TRUE (controls.contains ("v Gain"));
    EXPECT_TRUE (controls.contains ("  Trim | CC 11"));
    EXPECT_TRUE (controls.contains ("  Output | CC 7"));
    EXPECT_TRUE (controls.contains ("  Stage"));
}

TEST_F (MainMenu, EveryEntryCarriesItsHelpAsATooltip)
{
    const auto menu = editor->buildMainMenu();

    // Separators and section headers carry no help; every other row must have a tip that contains
    // the separator.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        if (const auto& item = it.getItem(); ! item.isSeparator && ! item.isSectionHeader)
        {
            EXPECT_TRUE (tipOf (item).contains (juce::String::fromUTF8 (" \xc2\xb7 "))) << item.text;
        }
    }

    EXPECT_EQ (tipOf (*findItem (menu, "Tooltips")), juce::String::fromUTF8 ("TOOLTIPS \xc2\xb7 show or hide these help balloons"));
    EXPECT_EQ (tipOf (*findItem (menu, "Character")), vandrel::ui::controlHelpText ("character"));
    // The Auto channel row shows the driftAuto parameter's help, so the row's text and the
    // parameter id differ.
    EXPECT_EQ (tipOf (*findItem (menu, "Auto channel")), vandrel::ui::controlHelpText ("driftAuto"));
}

TEST_F (MainMenu, EntriesChangeTheWindowTheSettingsAndTheParameters)
{
    // Every step builds a new menu, so each toggle reads the state the previous step left.
    choose (subMenu (editor->buildMainMenu(), "UI size"), "150 %");
    EXPECT_EQ (editor->getWidth(), 1500);
    EXPECT_FLOAT_EQ (processor.platform.uiScale.load(), 1.5f);

    choose (editor->buildMainMenu(), "ADVANCED drawer");
    EXPECT_TRUE (editor->getPanel().isAdvancedOpen());
    // The drawer makes the window taller: 930 is the height at 150 % with the drawer open.
    EXPECT_EQ (editor->getHeight(), 930);

    choose (editor->buildMainMenu(), "Tooltips");
    EXPECT_FALSE (tarn::settings::getTooltips());
    // Turning tooltips off removes the tooltip window rather than only hiding it.
    EXPECT_EQ (editor->getTooltipWindow(), nullptr);

    choose (editor->buildMainMenu(), "Keep preset list open");
    EXPECT_TRUE (tarn::settings::getPresetKeepOpen());
    choose (editor->buildMainMenu(), "Show hidden presets");
    EXPECT_TRUE (vandrel::showHiddenPresetsSetting());
    choose (editor->buildMainMenu(), "Check for updates");
    EXPECT_FALSE (tarn::online::UpdateChecker::getCheckForUpdates());

    // Hot is index 2 of the voice parameter, which the Stage row drives.
    choose (subMenu (editor->buildMainMenu(), "Stage"), "Hot");
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (parameter ("voice")).getIndex(), 2);
    // Clip starts on, so one choice turns it off.
    choose (editor->buildMainMenu(), "Clip");
    EXPECT_EQ (parameter ("clip").getValue(), 0.0f);

    choose (subMenu (subMenu (editor->buildMainMenu(), "MIDI learn"), "Learn"), "Mix");
    EXPECT_EQ (processor.platform.midiLearn.armedParameterId(), "mix");
    // Cancel learn clears the armed id to an empty string.
    choose (subMenu (editor->buildMainMenu(), "MIDI learn"), "Cancel learn");
    EXPECT_EQ (processor.platform.midiLearn.armedParameterId(), "");

    // Seeds the clipboard, so startsWith can only pass if the entry wrote to it.
    juce::SystemClipboard::copyTextToClipboard ("before");
    choose (editor->buildMainMenu(), "Copy system info");
    EXPECT_TRUE (juce::SystemClipboard::getTextFromClipboard().startsWith ("SOLVANE 1.0.2 (build 24, "));

    choose (editor->buildMainMenu(), "Init preset");
    // The message loop runs before the check, so the check also covers work the entry queues.
    runMessageLoop (100);
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (parameter ("voice")).getIndex(), 0);
}

// The folders are made when missing and go to the desktop's opener as one argument of an
// argument list, so a folder name a shell would read as a command stays a name; without a
// local manual, the manual's web address goes the same way.
TEST_F (MainMenu, FolderAndManualEntriesHandTheOpenerOneArgument)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // The folder name holds shell substitution and an option-like word; if it were run through a
    // shell, a file named pwned would appear in the home folder.
    const auto logs = home.getChildFile ("logs $(touch pwned); --help");
    vandrel::setLogFolderOverride (logs);
    solvane::test::FakeOpener opener;
    const auto menu = editor->buildMainMenu();

    findItem (menu, "Open log folder")->action();
    // The expected record is the whole path and one newline, so a path split into several
    // arguments would not match.
    EXPECT_EQ (opener.waitForCall(), logs.getFullPathName() + "\n");
    EXPECT_TRUE (logs.isDirectory());
    EXPECT_FALSE (home.getChildFile ("pwned").exists());

    opener.log.deleteFile();
    findItem (menu, "Open presets folder")->action();
    EXPECT_EQ (opener.waitForCall(), vandrel::presetsFolder().getFullPathName() + "\n");
    EXPECT_TRUE (vandrel::presetsFolder().isDirectory());

    opener.log.deleteFile();
    findItem (menu, "User manual")->action();
    EXPECT_EQ (opener.waitForCall(), vandrel::ui::onlineManualAddress() + "\n");

    // Clears the override so later code uses the normal log folder.
    vandrel::setLogFolderOverride ({});
}

// When no file manager opens a folder (there is no xdg-open, or it finds nothing to open it
// with), the folder entries say so in the editor's message box, with the folder's path.
TEST_F (MainMenu, AFolderNoFileManagerOpenedIsToldWithItsPath)
{
    // Each folder entry, with the words its message uses and the path it must print.
    const struct
    {
        const char* entry;
        const char* name;
        juce::File folder;
    } entries[] = { { "Open presets folder", "presets folder", vandrel::presetsFolder() },
                    { "Open log folder", "log folder", vandrel::logFolder() } };

    // The message box is a window of its own.
    solvane::test::ignoreXErrors();

    for (const auto& e : entries)
        for (const auto opener : { "none", "finds nothing" })
        {
            solvane::test::FakeOpener fake (3);

            // In the "none" round the fake's xdg-open is deleted; in the other it stays.
            if (juce::String (opener) == "none")
                fake.folder.getChildFile ("xdg-open").deleteFile();

            findItem (editor->buildMainMenu(), e.entry)->action();

            // Polls in 20 ms rounds for up to 3000 ms until an alert is on top.
            for (int waited = 0; waited < 3000 && solvane::test::topAlert() == nullptr; waited += 20)
                runMessageLoop (20);

            auto* alert = solvane::test::topAlert();
            ASSERT_NE (alert, nullptr) << e.entry << ", " << opener;
            EXPECT_EQ (alert->getDescription(), "SOLVANE. The " + juce::String (e.name) + " could not be opened. It is here:\n"
                                                     + e.folder.getFullPathName())
                << opener;
            // Dismissed in each round, so the next round's topAlert cannot find this one.
            solvane::test::dismissAllAlerts();
        }
}

// Every entry that needs the window, chosen after it closed: nothing changes. The entries
// that open a folder or the manual are left out (they would start the desktop's opener);
// parameter entries and the update setting need no window. The clipboard is not checked:
// every test program of the suite shares one X server, and so one clipboard.
TEST_F (MainMenu, EntriesNeedingTheWindowDoNothingOnceItHasClosed)
{
    // State the window entries could change, set before closing, so the checks below show whether
    // any entry touched it.
    learn ("output", 7);
    processor.platform.midiLearn.armLearn ("trim");
    setChoice ("voice", 2);
    editor->setUiScale (1.25f, false);
    // uiScale is stored directly as well, so a size entry that still wrote it after closing would
    // show as a changed value.
    processor.platform.uiScale.store (1.25f);

    // Built while the editor is open and kept past closeEditor, so its actions run after the
    // window is gone.
    const auto menu = editor->buildMainMenu();
    const juce::StringArray leftOut { "Open presets folder", "Open log folder", "User manual", "Check for updates",
                                      "Delta", "Clip", "Auto channel" };
    // Sound sub-menus set parameters, which need no window, so neither they nor their contents are
    // walked.
    const juce::StringArray soundMenus { "Oversampling", "Stage", "Character", "Auto level", "Calibration" };
    closeEditor();

    int chosen = 0;

    // A std::function rather than auto, because the lambda calls itself to walk nested sub-menus
    // such as MIDI learn's Learn list.
    std::function<void (const juce::PopupMenu&)> chooseAll = [&] (const juce::PopupMenu& m)
    {
        for (juce::PopupMenu::MenuItemIterator it (m); it.next();)
        {
            const auto& item = it.getItem();

            // Items with a sub-menu are walked, not triggered; left-out entries and sound menus
            // are skipped.
            if (item.subMenu != nullptr && ! soundMenus.contains (item.text))
                chooseAll (*item.subMenu);
            else if (item.action != nullptr && ! leftOut.contains (item.text) && ! soundMenus.contains (item.text))
            {
                item.action();
                ++chosen;
            }
        }
    };

    chooseAll (menu);
    // Lets any work the actions queued run before the checks.
    runMessageLoop (100);

    // A lower bound shows the walk reached the nested lists, such as one Learn row per parameter,
    // and not only the top level.
    EXPECT_GT (chosen, 40);
    // Each value is as set above or by SetUp, so after the close no entry changed MIDI learn, the
    // parameters, the scale or the settings.
    EXPECT_EQ (processor.platform.midiLearn.ccForParameter ("output"), 7);
    EXPECT_EQ (processor.platform.midiLearn.armedParameterId(), "trim");
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (parameter ("voice")).getIndex(), 2);
    EXPECT_FLOAT_EQ (processor.platform.uiScale.load(), 1.25f);
    EXPECT_TRUE (tarn::settings::getTooltips());
    EXPECT_FALSE (tarn::settings::getPresetKeepOpen());
    EXPECT_FALSE (vandrel::showHiddenPresetsSetting());
}
} // namespace
