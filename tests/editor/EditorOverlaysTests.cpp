// The cards the editor opens over itself (preset browser, quick start, about card): their
// scale, one at a time, closing from their own callbacks, the quick start of the first
// opening, and where the result of a manual update check goes.
#include "OverlayFixture.h"

#include "DesktopWindow.h"
#include "OwnDisplay.h"
#include "TestEnvironment.h"
#include "framework/FactoryPresets.h"
#include "framework/PresetFiles.h"
#include "framework/PresetLists.h"
#include "framework/SettingsValues.h"
#include "online/OnlineJobs.h"
#include "online/UpdateTexts.h"

#include <algorithm>

namespace
{
using solvane::test::DesktopWindow;
using solvane::test::OverlayFixture;
using Access = SolvaneEditorTestAccess;

class EditorOverlays : public OverlayFixture
{
};

bool noCheckRunning()
{
    return ! tarn::online::isOnlineJobRunning (tarn::online::JobSlot::update);
}

float overlayScale (const SolvaneEditor& e)
{
    return e.getOverlay() == nullptr ? 0.0f : e.getOverlay()->getTransform().mat00;
}

TEST_F (EditorOverlays, CardsOpenAtTheirScaleCoverTheViewAndReplaceEachOther)
{
    openEditor (1.0f);

    const struct
    {
        bool drawerOpen;
        const char* card;
        float scale;
    } table[] = {
        { false, "browser", 0.6214286f }, { false, "quick start", 0.7404255f }, { false, "about", 0.8228571f },
        { true, "browser", 0.8228571f },  { true, "quick start", 0.8228571f },  { true, "about", 0.8228571f },
    };

    for (const auto& row : table)
    {
        if (editor->getPanel().isAdvancedOpen() != row.drawerOpen)
            editor->getPanel().toggleAdvanced();

        const juce::String card (row.card);
        openCard (card);

        // The card opened replaces whichever was open.
        EXPECT_EQ (editor->getPresetBrowser() != nullptr, card == "browser") << row.card;
        EXPECT_EQ (editor->getQuickStart() != nullptr, card == "quick start") << row.card;
        EXPECT_EQ (editor->getAboutCard() != nullptr, card == "about") << row.card;
        EXPECT_EQ (editor->getView().getNumChildComponents(), 3) << "top bar, panel and one overlay";

        auto* overlay = editor->getOverlay();
        ASSERT_NE (overlay, nullptr);
        const auto scale = overlayScale (*editor);
        EXPECT_FLOAT_EQ (scale, row.scale) << row.card << " drawer " << row.drawerOpen;
        EXPECT_GE ((float) overlay->getWidth() * scale, 1000.0f) << row.card;
        EXPECT_GE ((float) overlay->getHeight() * scale, (float) editor->canvasHeight()) << row.card;
    }

    editor->closeOverlay();
    EXPECT_EQ (editor->getOverlay(), nullptr);
    EXPECT_EQ (editor->getAboutCard(), nullptr);
}

// A right click on a row of the browser opens its menu at the window's scale, as the main menu
// shows, though the card is drawn at less than two thirds of it.
TEST_F (EditorOverlays, TheBrowsersRowMenuShowsAtTheWindowsScale)
{
    const solvane::test::ScopedUserArea display ({ 0, 0, 2400, 1600 });

    for (const auto scale : { 1.0f, 2.0f })
    {
        openEditor (scale);
        ASSERT_EQ (editor->getWidth(), juce::roundToInt (1000.0f * scale));

        {
            DesktopWindow window (*editor);
            editor->showPresetBrowser (true);
            settle();
            auto* browser = editor->getPresetBrowser();
            ASSERT_NE (browser, nullptr);

            // Checked before the message loop runs: JUCE closes the menus of a process that
            // loses the focus, and other tests' windows share the X server.
            window.click (editor->getLocalPoint (browser, juce::Point<float> (400.0f, 159.0f)),
                          juce::ModifierKeys::rightButtonModifier);
            auto* menu = juce::Component::getCurrentlyModalComponent();
            ASSERT_NE (menu, nullptr) << scale;
            EXPECT_EQ (dynamic_cast<juce::AlertWindow*> (menu), nullptr);
            EXPECT_NEAR (menu->getDesktopScaleFactor(), scale, 0.01f);

            juce::PopupMenu::dismissAllActiveMenus();
        }

        // The window goes before the editor it shows.
        closeEditor();
        settle();
    }
}

TEST_F (EditorOverlays, ToggleCallsOnlyChangeWhatTheySay)
{
    openEditor (1.0f);

    editor->showPresetBrowser (false);
    editor->showQuickStart (false);
    EXPECT_EQ (editor->getOverlay(), nullptr);

    editor->showPresetBrowser (true);
    auto* browser = editor->getPresetBrowser();
    editor->showPresetBrowser (true);
    EXPECT_EQ (editor->getPresetBrowser(), browser) << "the open browser stays";
    editor->showQuickStart (false);
    EXPECT_EQ (editor->getPresetBrowser(), browser) << "closing the quick start leaves the browser";

    editor->showAbout();
    auto* about = editor->getAboutCard();
    editor->showAbout();
    EXPECT_EQ (editor->getAboutCard(), about);
    editor->showPresetBrowser (false);
    EXPECT_EQ (editor->getAboutCard(), about) << "closing the browser leaves the about card";

    // A close asked for by a card that has since been replaced leaves the new card open.
    EXPECT_TRUE (editor->getOverlay()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    editor->showPresetBrowser (true);
    settle();
    EXPECT_NE (editor->getPresetBrowser(), nullptr);
}

// Escape asks the overlay to close; the card goes on a later message and the editor takes the
// keyboard focus, so Ctrl+Z works at once. The focus is the point, so the window has an X
// server to itself.
TEST (EditorOverlaysOnOwnDisplay, EscapeClosesTheCardAndTheShortcutsWorkAtOnce)
{
    if (! solvane::test::canStartOwnDisplay())
        GTEST_SKIP() << "needs Xvfb (scripts/setup installs it)";

    EXPECT_TRUE (solvane::test::runOnOwnDisplay ("EditorOverlays.DISABLED_EscapeClosesTheCardAndTheShortcutsWorkAtOnce"));
}

TEST_F (EditorOverlays, DISABLED_EscapeClosesTheCardAndTheShortcutsWorkAtOnce)
{
    openEditor (1.0f);
    DesktopWindow window (*editor);
    editor->grabKeyboardFocus();

    auto& gain = parameter ("gain");
    gain.beginChangeGesture();
    gain.setValueNotifyingHost (0.9f);
    gain.endChangeGesture();
    settle();

    for (const juce::String card : { "about", "quick start", "browser" })
    {
        openCard (card);

        settle();
        ASSERT_NE (editor->getOverlay(), nullptr) << card;
        EXPECT_TRUE (window.pressKey (juce::KeyPress (juce::KeyPress::escapeKey))) << card;
        EXPECT_NE (editor->getOverlay(), nullptr) << "closed later, never inside its own key: " << card;
        settle();
        EXPECT_EQ (editor->getOverlay(), nullptr) << card;
        EXPECT_TRUE (editor->hasKeyboardFocus (false)) << card;
    }

    EXPECT_TRUE (window.pressKey (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    settle();
    EXPECT_NE (gain.getValue(), 0.9f) << "Ctrl+Z undid the change";
}

TEST_F (EditorOverlays, TheFirstOpeningShowsTheQuickStartOnceThenTheCheckBoxDecides)
{
    tarn::settings::setQuickStartShown (false);

    // Hosts make a view to ask whether there is one and drop it, before or after its posted
    // quick start arrives, and never on screen: the first opening is still to come.
    openEditor (1.0f);
    closeEditor();
    settle();
    openEditor (1.0f);
    settle();
    EXPECT_NE (editor->getQuickStart(), nullptr);
    closeEditor();
    EXPECT_FALSE (tarn::settings::getQuickStartShown());

    // The window the user sees shows it, and only that marks it as seen.
    openEditor (1.0f);
    EXPECT_EQ (editor->getQuickStart(), nullptr) << "posted, so the window is up first";
    {
        DesktopWindow window (*editor);
        settle();
        ASSERT_NE (editor->getQuickStart(), nullptr);
        EXPECT_TRUE (tarn::settings::getQuickStartShown());

        // The box is unticked; ticking it stores the setting.
        auto& box = editor->getQuickStart()->getStartupToggle();
        EXPECT_FALSE (box.getToggleState());
        box.triggerClick();
        settle();
        EXPECT_TRUE (tarn::settings::getQuickStartAtStartup());
    }
    closeEditor();

    openEditor (1.0f);
    settle();
    ASSERT_NE (editor->getQuickStart(), nullptr) << "shown at every opening while the box is ticked";
    EXPECT_TRUE (editor->getQuickStart()->getStartupToggle().getToggleState());
    editor->getQuickStart()->getStartupToggle().triggerClick();
    settle();
    EXPECT_FALSE (tarn::settings::getQuickStartAtStartup());
    closeEditor();

    openEditor (1.0f);
    settle();
    EXPECT_EQ (editor->getOverlay(), nullptr) << "not again once seen, with the box unticked";

    // A card opened before the posted quick start arrives stays.
    tarn::settings::setQuickStartAtStartup (true);
    closeEditor();
    openEditor (1.0f);
    editor->showAbout();
    settle();
    EXPECT_NE (editor->getAboutCard(), nullptr);
    EXPECT_EQ (editor->getQuickStart(), nullptr);

    // One that opened before the window reached the screen counts once it is there.
    closeEditor();
    tarn::settings::setQuickStartAtStartup (false);
    tarn::settings::setQuickStartShown (false);
    openEditor (1.0f);
    settle();
    ASSERT_NE (editor->getQuickStart(), nullptr);
    EXPECT_FALSE (tarn::settings::getQuickStartShown());
    {
        DesktopWindow window (*editor);
        EXPECT_TRUE (tarn::settings::getQuickStartShown());
    }
    tarn::settings::setQuickStartAtStartup (true);

    // An editor closed before it arrives is left alone.
    closeEditor();
    openEditor (1.0f);
    closeEditor();
    settle();
}

// START on a tile loads its factory preset through the Platform's click-free switch: while
// audio runs nothing changes until the output has faded out.
TEST_F (EditorOverlays, AQuickStartTileLoadsItsPresetThroughTheClickFreeSwitch)
{
    openEditor (1.0f);

    // The tile of the current preset is selected when it is a pick; Init is not.
    editor->showQuickStart (true);
    auto* quickStart = editor->getQuickStart();
    ASSERT_NE (quickStart, nullptr);
    EXPECT_EQ (quickStart->getSelected(), 0);

    const auto& picks = vandrel::quickStartPicks();
    ASSERT_GT (picks.size(), 1u);
    const auto pick = picks[1].name;
    const auto& preset = vandrel::factoryPresets()[(size_t) vandrel::factoryPresetIndex (pick)];
    const auto before = processor.parameters.getRawParameterValue ("gain")->load();
    const auto gain = std::find_if (preset.values.begin(), preset.values.end(),
                                    [] (const auto& value) { return juce::String (value.first) == "gain"; });
    ASSERT_NE (gain, preset.values.end());
    const auto presetGain = gain->second;
    ASSERT_NE (presetGain, before) << "the pick changes the gain";

    runAudioBlock();
    EXPECT_TRUE (quickStart->keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_TRUE (quickStart->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (processor.platform.isSwitchPending());
    EXPECT_EQ (processor.parameters.getRawParameterValue ("gain")->load(), before);

    for (int i = 0; i < 50 && processor.platform.isSwitchPending(); ++i)
    {
        runAudioBlock();
        processor.platform.timerCallback();
    }

    EXPECT_EQ (processor.platform.currentName(), pick);
    EXPECT_EQ (vandrel::recentPresetList()[0], "F:" + pick);

    EXPECT_EQ (processor.parameters.getRawParameterValue ("gain")->load(), presetGain);

    settle();
    EXPECT_EQ (editor->getQuickStart(), nullptr) << "START closes the card";

    // Opened again, the tile of the preset now loaded is selected.
    editor->showQuickStart (true);
    EXPECT_EQ (editor->getQuickStart()->getSelected(), 1);
}

TEST_F (EditorOverlays, BrowseAllSwapsTheQuickStartForTheBrowser)
{
    openEditor (1.0f);
    editor->showQuickStart (true);
    editor->getQuickStart()->getBrowseAllKey().triggerClick();
    settle();
    EXPECT_EQ (editor->getQuickStart(), nullptr);
    EXPECT_NE (editor->getPresetBrowser(), nullptr);
}

TEST_F (EditorOverlays, TheAboutCardShowsThisVersion)
{
    openEditor (1.0f);

    // The automatic check of the first opening fails (nothing answers the test's feed
    // address); the card shows that once it has ended.
    ASSERT_TRUE (settleUntil (noCheckRunning));
    settle();
    editor->showAbout();
    ASSERT_NE (editor->getAboutCard(), nullptr);

    const auto& rows = editor->getAboutCard()->getRows();
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_EQ (rows[0].label, "Version");
    EXPECT_EQ (rows[0].value, juce::String::fromUTF8 ("1.0.2 (build 24) \xc2\xb7 64-bit"));
    EXPECT_EQ (rows[1].label, "Updates");
    EXPECT_EQ (rows[1].value, "Could not check");
}

// A manual check from the about card reports to the card; once the card is gone, or when the
// check came from elsewhere, the result is a message box or the alert.
TEST_F (EditorOverlays, AManualChecksResultGoesToTheCardThatAskedElseToAWindow)
{
    openEditor (1.0f);
    editor->showAbout();

    juce::StringArray received;
    Access::setPendingResult (*editor, [&received] (const juce::String& text) { received.add (text); });

    tarn::online::UpdateInfo info;
    info.latest = "1.0.3";
    info.download = "https://tarndsp.com/get/solvane.tar.gz";
    Access::showUpdateFound (*editor, info);
    EXPECT_EQ (received, juce::StringArray ({ "Version 1.0.3 is available." }));
    ASSERT_NE (solvane::test::topAlert(), nullptr);
    EXPECT_EQ (solvane::test::topAlert()->getName(), tarn::online::updateAlertTitle());
    solvane::test::dismissAllAlerts();

    // The handler is used once: the next result goes to a message box.
    Access::showUpdateMessage (*editor, tarn::online::upToDateText());
    EXPECT_EQ (received.size(), 1);
    EXPECT_EQ (alertMessage(), tarn::online::upToDateText());
    solvane::test::dismissAllAlerts();

    // Closing the card drops the handler.
    Access::setPendingResult (*editor, [&received] (const juce::String& text) { received.add (text); });
    editor->closeOverlay();
    EXPECT_FALSE (Access::hasPendingResult (*editor));
    Access::showUpdateMessage (*editor, tarn::online::updateFailedText());
    EXPECT_EQ (received.size(), 1);
    EXPECT_EQ (alertMessage(), tarn::online::updateFailedText());
}

// The real check, against the test's feed address, where nothing answers: CHECK FOR UPDATES on the card
// shows "Checking..." and then the failure on the card, with no message box; the same check
// from elsewhere shows the failure in a message box; an editor closed while its check runs
// hears nothing.
TEST_F (EditorOverlays, AManualCheckEndsOnTheCardInAMessageOrNowhere)
{
    openEditor (1.0f);
    ASSERT_TRUE (settleUntil (noCheckRunning));
    settle();
    editor->showAbout();
    auto* card = editor->getAboutCard();

    card->getCheckKey().onClick();
    EXPECT_EQ (card->getRows()[1].value, "Checking...");
    ASSERT_TRUE (settleUntil ([card] { return card->getRows()[1].value != "Checking..."; }));
    EXPECT_EQ (card->getRows()[1].value, "Could not check");
    settle();
    EXPECT_EQ (solvane::test::topAlert(), nullptr);

    editor->closeOverlay();
    ASSERT_TRUE (settleUntil (noCheckRunning));
    settle();
    ASSERT_TRUE (Access::checkNow (*editor));
    ASSERT_TRUE (settleUntil ([] { return solvane::test::topAlert() != nullptr; }));
    EXPECT_EQ (alertMessage(), tarn::online::updateFailedText());
    solvane::test::dismissAllAlerts();

    ASSERT_TRUE (settleUntil (noCheckRunning));
    settle();
    ASSERT_TRUE (Access::checkNow (*editor));
    closeEditor();
    settle (1500);
    EXPECT_EQ (solvane::test::topAlert(), nullptr);
}

TEST_F (EditorOverlays, TheBadgeOpensTheAlertOnlyForAnUpdate)
{
    openEditor (1.0f);

    editor->badgeClicked();
    EXPECT_EQ (solvane::test::topAlert(), nullptr) << "no badge, no alert";

    editor->getTopBar().setBadge ("UPDATE 1.0.3");
    editor->badgeClicked();
    ASSERT_NE (solvane::test::topAlert(), nullptr);
    EXPECT_EQ (solvane::test::topAlert()->getName(), tarn::online::updateAlertTitle());
}

TEST_F (EditorOverlays, MessagesAreTitledWithTheProductAndCloseWithReturn)
{
    openEditor (1.0f);
    editor->showMessage ("Hello.");
    auto* alert = solvane::test::topAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "SOLVANE");
    EXPECT_EQ (alertMessage(), "Hello.");
    EXPECT_EQ (solvane::test::buttonTexts (*alert), juce::StringArray ({ "OK" }));
    solvane::test::pressKey (*alert, juce::KeyPress::returnKey);
    EXPECT_EQ (solvane::test::topAlert(), nullptr);
}

// A user whose XDG_CONFIG_HOME is not ~/.config, with settings and a user preset there written
// by an earlier session: the editor reads both from there, writes there, and leaves the home
// folder alone.
TEST_F (EditorOverlays, SettingsAndUserPresetsLiveWhereXdgConfigHomeSays)
{
    const auto scratch = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("user-folders");
    scratch.deleteRecursively();
    const auto home = scratch.getChildFile ("home"), config = scratch.getChildFile ("config");
    ASSERT_TRUE (home.createDirectory() && config.createDirectory());

    const auto product = config.getChildFile ("Tarn DSP/SOLVANE");
    ASSERT_TRUE (product.createDirectory());
    ASSERT_TRUE (product.getChildFile ("settings.xml")
                     .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                       "  <VALUE name=\"quickStartShown\" val=\"1\"/>\n"
                                       "  <VALUE name=\"checkForUpdates\" val=\"0\"/>\n"
                                       "  <VALUE name=\"updateUrl\" val=\"https://127.0.0.1:9/solvane.json\"/>\n"
                                       "</PROPERTIES>\n"));
    vandrel::PresetData preset;
    preset.name = "Zanzibar Vox";
    preset.values.set ("gain", 3.0);
    ASSERT_TRUE (product.getChildFile ("Presets").createDirectory());
    ASSERT_TRUE (vandrel::writePresetFile (product.getChildFile ("Presets/Zanzibar Vox.solvane"), preset));

    {
        solvane::test::ScopedEnvironment environment;
        environment.set ("HOME", home.getFullPathName().toStdString());
        environment.set ("XDG_CONFIG_HOME", config.getFullPathName().toStdString());
        tarn::settings::setSettingsOverride ({}); // the next use reads the folders afresh

        // The quick start was seen in that earlier session, so it stays closed.
        openEditor (1.0f);
        settle();
        EXPECT_EQ (editor->getOverlay(), nullptr) << "quickStartShown came from XDG_CONFIG_HOME";

        // The browser finds the user preset and loads it.
        editor->getTopBar().onNameClick();
        auto* browser = editor->getPresetBrowser();
        ASSERT_NE (browser, nullptr);
        auto* search = searchField();
        ASSERT_NE (search, nullptr);
        search->setText ("zanzibar");
        settle();
        EXPECT_TRUE (browser->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
        EXPECT_TRUE (browser->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        settle();
        EXPECT_EQ (processor.platform.currentName(), "Zanzibar Vox");
        EXPECT_EQ (processor.platform.currentBank(), 1) << "the user bank";
        closeEditor();
        settle();
    }

    tarn::settings::setSettingsOverride ({});

    // The load went on the recent list in that settings file, beside what was there.
    const auto stored = juce::parseXML (product.getChildFile ("settings.xml"));
    ASSERT_NE (stored, nullptr);
    juce::StringPairArray values;

    for (auto* value : stored->getChildWithTagNameIterator ("VALUE"))
        values.set (value->getStringAttribute ("name"), value->getStringAttribute ("val"));

    EXPECT_EQ (values["recentPresets"], "U:Zanzibar Vox");
    EXPECT_EQ (values["quickStartShown"], "1");

    EXPECT_FALSE (home.getChildFile (".config").exists());
    EXPECT_EQ (home.findChildFiles (juce::File::findFilesAndDirectories, true, "*").size(), 0)
        << "nothing under HOME";
    scratch.deleteRecursively();
}
} // namespace
