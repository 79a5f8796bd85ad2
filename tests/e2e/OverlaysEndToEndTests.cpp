// The editor's cards in both deliverables as a user meets them in the test host, with real
// pointer and key events on an X server of the test's own: the preset browser from the top
// bar (search, arrow keys, Return, SAVE AS on the metadata plate) and the quick start of the
// first opening.
#include "HostProgramFixture.h"
#include "ImageChecks.h"

#ifndef SOLVANE_SANITIZER_BUILD
 #define SOLVANE_SANITIZER_BUILD 0
#endif

namespace solvane::test
{
namespace
{
using Overlays = HostProgramFixture;

juce::Image load (const juce::File& png)
{
    return juce::ImageFileFormat::loadFrom (png);
}

// Where things are in the 1000 x 360 window. The browser is shown at 348 / 560 of its size,
// the quick start at 348 / 470.
const juce::String clickName = "xdotool mousemove --window {window} 280 20 click 1";
const juce::String clickSearch = "xdotool mousemove --window {window} 320 53 click 1";
const juce::String clickListHeading = "xdotool mousemove --window {window} 506 81 click 1";
const juce::String clickSaveAs = "xdotool mousemove --window {window} 736 334 click 1";
const juce::String clickUserSection = "xdotool mousemove --window {window} 171 275 click 1";
const juce::String clickCloseKey = "xdotool mousemove --window {window} 850 24 click 1";
const juce::String clickFirstRow = "xdotool mousemove --window {window} 400 105 click 1";
const juce::String clickDelete = "xdotool mousemove --window {window} 660 334 click 1";

// The keys of the delete question and of a message box, centred over the browser and the editor.
const juce::String clickQuestionsDelete = "xdotool mousemove --window {window} 467 208 click 1";
const juce::String clickQuestionsCancel = "xdotool mousemove --window {window} 531 208 click 1";
const juce::String clickMessagesOk = "xdotool mousemove --window {window} 500 227 click 1";
// Inside the question's and the message's windows, around their keys: the plug-in draws there
// once the dialog's window has gone from the screen. The message lies over (350, 120) and the
// question does not.
const juce::String underQuestion = "420,150,160,60", underMessage = "400,140,200,90";
const juce::String questionsCancel = "531,208", messageAlone = "350,120";
const juce::Rectangle<int> vuMeter (610, 160, 120, 100);

// A card or the metadata plate opening or closing redraws the whole window; picking a
// section of the list redraws its rows. The host waits for that picture before the next step, however long a busy
// machine takes to show it.
const juce::String drawnWhole = "0,0,1000,360";
const juce::String rowsDrawn = "296,94,540,22";
const juce::Rectangle<int> firstRow (296, 94, 540, 22), secondRow (296, 119, 540, 22);

// Both deliverables, in a host window that lets the plug-in's window have the keyboard focus
// and in one that keeps it for itself.
const struct HostCase
{
    juce::String plugin;
    bool hostKeepsFocus;
} hostCases[] = { { SOLVANE_VST3_PATH, false }, { SOLVANE_CLAP_PATH, false }, { SOLVANE_VST3_PATH, true }, { SOLVANE_CLAP_PATH, true } };

// A sanitizer build runs several times slower, and the kept focus's window-manager grab then
// holds clicks back longer than a hand's pause between a click and a key.
bool outlastsAHandsPause (bool hostKeepsFocus)
{
    return hostKeepsFocus && SOLVANE_SANITIZER_BUILD;
}

// Search "glow", put the focus on the list, Down to the first row (Vocal Glow), Return: the
// preset loads through the click-free switch while audio runs and the browser closes. Then
// SAVE AS from the browser, type a new name on the plate and Return: the file is in the
// presets folder under the test's HOME and the browser lists it among the user presets.
// Once in a host window that lets the plug-in's window have the keyboard focus, and once in
// one that takes it on every click, as some hosts do: there the keys reach the window because the
// pointer is over it, and JUCE gives its focus back to whatever had it before each click until
// the plug-in takes it again; a hand pauses that long between a click and a key.
TEST_F (Overlays, BrowserSearchesLoadsWithTheKeysAndSavesAsANewName)
{
    if (! canStartOwnDisplay())
        GTEST_SKIP() << "needs Xvfb (scripts/setup installs it)";

    const auto presets = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}))
                             .getChildFile ("Tarn DSP/SOLVANE/Presets");

    for (const auto& [plugin, hostKeepsFocus] : hostCases)
    {
        if (outlastsAHandsPause (hostKeepsFocus))
            continue;

        presets.deleteRecursively();
        const auto kind = juce::File (plugin).getFileExtension().substring (1) + (hostKeepsFocus ? "-kept" : "");
        const auto picture = [&] (const juce::String& what) { return scratch (kind + "-" + what + ".png"); };
        const auto start = picture ("start"), browser = picture ("browser"), loaded = picture ("loaded"),
                   plate = picture ("plate"), listed = picture ("listed"), after = picture ("after");

        // The pause of a hand between a click and a key; longer where the host holds each press
        // back until its grab lets it through, which a loaded machine can delay.
        const juce::String pause = hostKeepsFocus ? " sleep 0.8 " : " sleep 0.3 ";

        juce::StringArray arguments { "gui", plugin, "--screenshot", start.getFullPathName(),
                                      "--run", clickName, "--wait-paint", drawnWhole, "--run", clickSearch + pause + "type glow",
                                      "--run", clickListHeading + pause + "key Down", "--snapshot", browser.getFullPathName(),
                                      "--run", "xdotool key Return", "--wait-paint", drawnWhole,
                                      "--snapshot", loaded.getFullPathName(), "--run", clickName, "--wait-paint", drawnWhole,
                                      "--run", clickSaveAs, "--wait-paint", drawnWhole, "--run", "xdotool type Okapi",
                                      "--snapshot", plate.getFullPathName(), "--run", "xdotool key Return",
                                      "--wait-paint", drawnWhole, "--run", clickUserSection, "--wait-paint", rowsDrawn, "--snapshot", listed.getFullPathName(),
                                      "--run", clickCloseKey, "--wait-paint", drawnWhole, "--after", after.getFullPathName(),
                                      "--show", "gain", "--show", "hpf" };

        if (hostKeepsFocus)
            arguments.add ("--host-keeps-focus");

        const auto run = runHost (arguments, ownScreen);
        const auto name = juce::File (plugin).getFileName() + (hostKeepsFocus ? " in a host that keeps the focus" : "");
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_FALSE (run.output.contains ("host took the keyboard focus on 0 clicks")) << "the host took no click";

        // Vocal Glow's settings, and its copy under the new name.
        EXPECT_TRUE (run.output.contains ("gain: 30 dB\n")) << run.output;
        EXPECT_TRUE (run.output.contains ("hpf: 80 Hz\n")) << run.output;
        EXPECT_TRUE (presets.getChildFile ("Okapi.solvane").existsAsFile()) << name;

        // The browser covered the panel; Return closed it; the close key closed it again.
        EXPECT_GT (brightness (load (start), vuMeter), 120.0f) << name;
        EXPECT_LT (brightness (load (browser), vuMeter), 60.0f) << name;
        EXPECT_GT (brightness (load (loaded), vuMeter), 120.0f) << name;
        EXPECT_LT (brightness (load (plate), vuMeter), 60.0f) << name;
        EXPECT_GT (brightness (load (after), vuMeter), 120.0f) << name;

        // The user section lists exactly one preset: the one just saved.
        const auto userList = load (listed);
        EXPECT_GT (brightPixels (userList, firstRow), 40) << name;
        EXPECT_EQ (brightPixels (userList, secondRow), 0) << name;
    }
}

// The first opening for a user shows the quick start; a double click on a tile loads its
// preset and closes the card.
TEST_F (Overlays, TheFirstOpeningShowsTheQuickStartAndATileLoadsItsPreset)
{
    if (! canStartOwnDisplay())
        GTEST_SKIP() << "needs Xvfb (scripts/setup installs it)";

    writeTestSettings (false);
    const auto first = scratch ("quick-start.png"), after = scratch ("after.png");
    const auto run = runHost ({ "gui", SOLVANE_CLAP_PATH, "--screenshot", first.getFullPathName(),
                                "--run", "xdotool mousemove --window {window} 499 136 click --repeat 2 --delay 80 1",
                                "--wait-paint", drawnWhole, "--after", after.getFullPathName(), "--show", "gain" },
                              ownScreen);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("gain: 35 dB\n")) << "Kick Thump" << run.output;

    const auto startKey = juce::Rectangle<int> (810, 316, 60, 16);
    EXPECT_LT (brightness (load (first), vuMeter), 60.0f);
    EXPECT_GT (load (first).getPixelAt (startKey.getCentreX(), startKey.getCentreY()).getRed(), 200) << "START";
    EXPECT_GT (brightness (load (after), vuMeter), 120.0f);

    // The opening was marked in the settings file under XDG_CONFIG_HOME, so the next opening
    // goes straight to the panel.
    const auto settings = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}))
                              .getChildFile ("Tarn DSP/SOLVANE/settings.xml");
    EXPECT_TRUE (juce::PropertiesFile (settings, {}).getBoolValue ("quickStartShown")) << settings.loadFileAsString();
    const auto again = scratch ("again.png");
    const auto second = runHost ({ "gui", SOLVANE_VST3_PATH, "--screenshot", again.getFullPathName() }, ownScreen);
    ASSERT_EQ (second.exitCode, 0) << second.output;
    EXPECT_GT (brightness (load (again), vuMeter), 120.0f) << "no quick start the second time";
}
// The quick start of the first opening in a host window that keeps the keyboard focus for
// itself, opened as Ardour opens it: the card is shown before the window is on the screen, and
// the host takes the focus as it maps the window. Escape, pressed with no click first, closes it.
TEST_F (Overlays, EscapeClosesTheFirstOpeningsQuickStartInAHostThatKeepsTheFocus)
{
    if (! canStartOwnDisplay())
        GTEST_SKIP() << "needs Xvfb (scripts/setup installs it)";

    for (const auto& plugin : editorDeliverables)
    {
        writeTestSettings (false);
        const auto first = scratch ("quick-start.png"), after = scratch ("after.png");
        const auto run = runHost ({ "gui", plugin, "--host-keeps-focus", "--screenshot", first.getFullPathName(),
                                    "--run", "xdotool mousemove --window {window} 500 340 sleep 0.2 key Escape",
                                    "--wait-paint", drawnWhole, "--after", after.getFullPathName() },
                                  ownScreen);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_LT (brightness (load (first), vuMeter), 60.0f) << juce::File (plugin).getFileName();
        EXPECT_GT (brightness (load (after), vuMeter), 120.0f) << juce::File (plugin).getFileName() << ": the card is gone";
    }
}

// A question and a message box over the browser, each closed with a click on its key, then
// Escape with no click in between: the browser closes, so the keys were its again. In the
// ordinary host under a window manager with click-to-focus (openbox gives the focus to none
// when a dialog's window goes) and in a host that keeps the focus (which takes it then). The
// question is DELETE's, cancelled; the message tells that the preset's file could not be
// found, since it left the folder while the question was open.
TEST_F (Overlays, TheBrowserHasTheKeysAgainOnceAQuestionOrMessageOverItCloses)
{
    if (! canStartOwnDisplay() || ! canRunWindowManager())
        GTEST_SKIP() << "needs Xvfb and openbox (scripts/setup installs them)";

    const auto config = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    ASSERT_FALSE (config.containsChar (' ')) << "the host's --run splits at blanks";
    const auto preset = juce::File (config).getChildFile ("Tarn DSP/SOLVANE/Presets/Okapi.solvane");

    for (const auto& [plugin, hostKeepsFocus] : hostCases)
    {
        if (outlastsAHandsPause (hostKeepsFocus))
            continue;

        ASSERT_TRUE (preset.getParentDirectory().createDirectory());
        ASSERT_TRUE (preset.replaceWithText ("<SOLVANEPRESET gain=\"3\" presetName=\"Okapi\" presetCategory=\"User\"/>\n"));

        // A user who keeps the list open: a click on the row selects it and the browser stays.
        {
            juce::PropertiesFile::Options options;
            options.storageFormat = juce::PropertiesFile::storeAsXML;
            juce::PropertiesFile settings (preset.getParentDirectory().getSiblingFile ("settings.xml"), options);
            settings.setValue ("presetKeepOpen", true);
            ASSERT_TRUE (settings.saveIfNeeded());
        }

        const auto kind = juce::File (plugin).getFileExtension().substring (1) + (hostKeepsFocus ? "-kept" : "");
        const auto afterQuestion = scratch (kind + "-after-question.png"), afterMessage = scratch (kind + "-after-message.png");
        // The user presses Escape once the dialog has gone from the screen: a key pressed while
        // its window is still there goes to that window, and a loaded machine can take longer
        // than any pause to close it. A sanitizer build takes longer to hand the keys back after
        // the dialog's window went.
        const juce::String escapeAfterPause = juce::String ("xdotool sleep ")
                                              + (hostKeepsFocus ? "0.8" : SOLVANE_SANITIZER_BUILD ? "1.5" : "0.3") + " key Escape";

        juce::StringArray arguments { "gui", plugin, "--screenshot", scratch (kind + "-start.png").getFullPathName(),
                                      "--run", clickName, "--wait-paint", drawnWhole, "--run", clickUserSection, "--wait-paint", rowsDrawn,
                                      "--run", clickFirstRow, "--run", clickDelete, "--wait-window", questionsCancel,
                                      "--run", clickQuestionsCancel, "--wait-paint", underQuestion,
                                      "--run", escapeAfterPause, "--wait-paint", drawnWhole,
                                      "--snapshot", afterQuestion.getFullPathName(),
                                      "--run", clickName, "--wait-paint", drawnWhole, "--run", clickDelete, "--wait-window", questionsCancel,
                                      "--run", "find " + config + " -name Okapi.solvane -delete",
                                      "--run", clickQuestionsDelete, "--wait-window", messageAlone, "--run", clickMessagesOk, "--wait-paint", underMessage,
                                      "--run", escapeAfterPause, "--wait-paint", drawnWhole,
                                      "--after", afterMessage.getFullPathName() };

        if (hostKeepsFocus)
            arguments.add ("--host-keeps-focus");

        const auto run = runHost (arguments, ownScreen, ! hostKeepsFocus);
        const auto name = juce::File (plugin).getFileName() + (hostKeepsFocus ? " in a host that keeps the focus" : " under openbox");
        ASSERT_EQ (run.exitCode, 0) << name << "\n" << run.output;
        EXPECT_GT (brightness (load (afterQuestion), vuMeter), 120.0f) << name << ": the browser closed after the question";
        EXPECT_GT (brightness (load (afterMessage), vuMeter), 120.0f) << name << ": the browser closed after the message";
    }
}
} // namespace
} // namespace solvane::test
