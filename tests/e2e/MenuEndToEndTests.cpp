// The editor's menus in both built deliverables, used as a user uses them: the real pointer
// on an X server of the test's own right-clicks a knob and picks its default, picks a window
// size from the main menu, opens the about card from it, and learns a MIDI controller that
// then moves the parameter.
#include "HostProgramFixture.h"
#include "ImageChecks.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

#ifndef SOLVANE_SANITIZER_BUILD
 #define SOLVANE_SANITIZER_BUILD 0
#endif

namespace solvane::test
{
namespace
{
class MenuEndToEnd : public HostProgramFixture
{
protected:
    // A screenshot's file, named after the deliverable as both take the same pictures.
    juce::File shot (const juce::String& plugin, const juce::String& name) const
    {
        return scratch (juce::File (plugin).getFileExtension().substring (1) + "-" + name);
    }
};

// Wide enough for the main menu's sub-menus to open to its right, and tall enough for the
// whole menu below the top bar.
const juce::String menuScreen = "1600x1000x24";

juce::String xdotool (const juce::String& steps)
{
    return "xdotool " + steps.replace ("@", "mousemove --window {window}");
}

juce::String at (int x, int y)
{
    return "@ " + juce::String (x) + " " + juce::String (y);
}

// The pointer comes to rest on a spot, as a hand does: a menu row is highlighted (and its
// sub-menu opens) only after the pointer has moved over it.
juce::String restAt (int x, int y)
{
    return at (x - 4, y) + " sleep 0.3 " + at (x, y) + " sleep 0.4";
}

// A click as a hand makes it, the button held a moment, and the hand not quite still
// afterwards. JUCE 7.0.5's Linux plug-in clients dispatch X events only when the host sees
// news on the X connection; a round trip made inside one of the plug-in's timers (a popup
// menu asks for the focus several times a second, a repaint waits for the X server) pulls
// what has arrived into Xlib's queue, where it waits for the next event that arrives while
// the host is idle. A user's pointer always sends more; the tests' pointer sends a few.
juce::String click (int x, int y, int button = 1)
{
    const auto b = juce::String (button);
    return xdotool (restAt (x, y) + " mousedown " + b + " sleep 0.15 mouseup " + b
                    + " sleep 0.1 mousemove_relative 1 0 sleep 0.1 mousemove_relative -- -1 0"
                    + " sleep 0.1 mousemove_relative 1 0 sleep 0.1 mousemove_relative -- -1 0"
                    + " sleep 0.1 mousemove_relative 1 0 sleep 0.1 mousemove_relative -- -1 0");
}

// Mean difference of two pictures over an area, 0..255.
float difference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    double sum = 0.0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            sum += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue());
        }

    return (float) (sum / (3.0 * area.getWidth() * area.getHeight()));
}

// A tooltip on a screen picture: its cream in runs of at least 30 pixels along a row (its
// margins, the gaps between words), which leaves out the few pixels of that cream on the VU
// meter's face. The box around those runs, and how many pixels they hold.
struct Shown
{
    juce::Rectangle<int> box;
    int count = 0;
};

Shown tipOnScreen (const juce::Image& screen)
{
    const juce::Colour cream (0xfffff3d6);
    Shown shown;

    for (int y = 0; y < screen.getHeight(); ++y)
    {
        for (int x = 0; x < screen.getWidth();)
        {
            int end = x;

            while (end < screen.getWidth() && screen.getPixelAt (end, y) == cream)
                ++end;

            if (end - x >= 30)
            {
                const juce::Rectangle<int> run (x, y, end - x, 1);
                shown.box = shown.count == 0 ? run : shown.box.getUnion (run);
                shown.count += end - x;
            }

            x = end + 1;
        }
    }

    return shown;
}

// A screen twice as large as the menu tests': the window at 200 % fills its width, so the
// window's right edge is the screen's.
const juce::String screenFor200 = "2000x1400x24";

// Trim (centre 234, 227 in the window) dragged up, then right-clicked: its menu opens at
// the pointer, and its first entry below the name is the default.
TEST_F (MenuEndToEnd, ARightClickedKnobGoesBackToItsDefault)
{
    if (! canStartOwnDisplay())
        GTEST_SKIP() << "needs Xvfb (scripts/setup installs it)";

    const auto drag = xdotool ("@ 234 227 mousedown 1 sleep 0.1 @ 234 200 sleep 0.1 @ 234 177 sleep 0.1 mouseup 1");
    const auto rightClick = click (234, 227, 3);
    const auto chooseDefault = click (280, 268);

    for (const auto& plugin : editorDeliverables)
    {
        const auto before = shot (plugin, "before.png"), moved = shot (plugin, "moved.png"), menu = shot (plugin, "trim-menu.png"),
                   after = shot (plugin, "after.png");
        const auto run = runHost ({ "gui", plugin, "--screenshot", before.getFullPathName(), "--run", drag, "--snapshot",
                                    moved.getFullPathName(), "--run", rightClick, "--screen-snapshot", menu.getFullPathName(),
                                    "--run", chooseDefault, "--after", after.getFullPathName(), "--show", "trim" },
                                  menuScreen);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains ("trim: 0.0 dB\n")) << run.output;

        // The knob turned with the drag and is back where it started.
        const juce::Rectangle<int> knob { 208, 202, 51, 51 };
        const auto start = juce::ImageFileFormat::loadFrom (before), turned = juce::ImageFileFormat::loadFrom (moved),
                   end = juce::ImageFileFormat::loadFrom (after);
        EXPECT_GT (difference (start, turned, knob), 2.0f) << juce::File (plugin).getFileName();
        EXPECT_LT (difference (start, end, knob), 0.5f) << juce::File (plugin).getFileName();
    }
}

// The menu key, then "UI size" and "150 %": the window becomes 1500 wide and the host state
// carries the new scale. On the way, the help of the row under the pointer shows.
TEST_F (MenuEndToEnd, TheMainMenuSetsTheWindowTo150Percent)
{
    if (! canStartOwnDisplay())
        GTEST_SKIP() << "needs Xvfb (scripts/setup installs it)";

    const auto openMenu = click (973, 20);
    const auto openSizes = xdotool (restAt (1002, 188) + " sleep 0.8");
    const auto choose150 = click (1219, 250);

    for (const auto& plugin : editorDeliverables)
    {
        const auto menu = shot (plugin, "main-menu.png"), state = scratch ("plugin.state");
        const auto run = runHost ({ "gui", plugin, "--screenshot", shot (plugin, "editor.png").getFullPathName(), "--run", openMenu,
                                    "--run", openSizes, "--screen-snapshot", menu.getFullPathName(), "--run", choose150,
                                    "--wait-size", "1500x540", "--after", shot (plugin, "150.png").getFullPathName(),
                                    "--plugin-state", state.getFullPathName() },
                                  menuScreen);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains ("after: window 1500x540")) << run.output;

        // The pointer rested on "UI size": its help shows in a tooltip level with the row,
        // beside the menu (from x 959), on its left as the sub-menu is open on the right.
        const auto tip = tipOnScreen (juce::ImageFileFormat::loadFrom (menu));
        EXPECT_GT (tip.count, 2000) << juce::File (plugin).getFileName();
        EXPECT_LT (tip.box.getRight(), 959) << juce::File (plugin).getFileName() << " " << tip.box.toString();
        EXPECT_NEAR (tip.box.getCentreY(), 188, 12) << juce::File (plugin).getFileName() << " " << tip.box.toString();

        juce::MemoryBlock data;
        ASSERT_TRUE (state.loadFileAsData (data));
        const auto xml = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());
        ASSERT_NE (xml, nullptr);
        EXPECT_DOUBLE_EQ (xml->getDoubleAttribute ("uiSize"), 1.5) << juce::File (plugin).getFileName();
    }
}

// A click on "UI size", as on any row that opens a sub-menu, opens its sub-menu (it closed
// the whole menu), and "150 %" in it is then chosen.
TEST_F (MenuEndToEnd, AClickOnARowWithASubMenuOpensTheSubMenu)
{
    if (! canStartOwnDisplay())
        GTEST_SKIP() << "needs Xvfb (scripts/setup installs it)";

    for (const auto& plugin : editorDeliverables)
    {
        const auto run = runHost ({ "gui", plugin, "--screenshot", shot (plugin, "before-clicks.png").getFullPathName(), "--run",
                                    click (973, 20), "--run", click (1002, 188), "--screen-snapshot",
                                    shot (plugin, "clicked-row.png").getFullPathName(), "--run", click (1219, 250),
                                    "--wait-size", "1500x540", "--after", shot (plugin, "clicked-150.png").getFullPathName() },
                                  menuScreen);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains ("after: window 1500x540")) << run.output;
    }
}

// At 200 %, with the window's right edge at the screen's, the main menu opens against that
// edge and "UI size" opens its sub-menu on the menu's left. The pointer rests on "Keep preset
// list open", then on "UI size": each row's help shows whole on the screen, level with the
// row and beside the menus, not over the menu or the sub-menu (from x 1230 on). Between the
// two the pointer leaves the menu for a moment, and the host waits until the window has drawn
// where the first tip was: an X server without a compositor shows what lay under a window
// that has gone only once the window below draws it again. The second tip can then show at
// once, as for a hand moving on, before the sub-menu has opened.
TEST_F (MenuEndToEnd, At200PercentAMenuRowsHelpShowsBesideTheMenusOnTheScreen)
{
    if (! canStartOwnDisplay())
        GTEST_SKIP() << "needs Xvfb (scripts/setup installs it)";

    for (const auto& plugin : editorDeliverables)
    {
        const auto keepOpenTip = shot (plugin, "keep-open-tip-200.png"), sizeTip = shot (plugin, "ui-size-tip-200.png");
        const auto run = runHost ({ "gui", plugin, "--screenshot", shot (plugin, "editor.png").getFullPathName(), "--resize", "2000x720",
                                    "--run", click (1946, 40), "--run",
                                    xdotool (restAt (1700, 315) + " sleep 0.8"), "--screen-snapshot", keepOpenTip.getFullPathName(),
                                    "--run", xdotool (at (700, 600) + " sleep 0.1"), "--wait-paint", "1040,260,460,100",
                                    "--run", xdotool (restAt (1700, 376) + " sleep 0.8"), "--screen-snapshot",
                                    sizeTip.getFullPathName() },
                                  screenFor200);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        const auto name = juce::File (plugin).getFileName();

        const struct
        {
            juce::File picture;
            int rowY, menusLeft;
        } rows[] = { { keepOpenTip, 315, 1516 }, { sizeTip, 376, 1230 } };

        for (const auto& row : rows)
        {
            const auto tip = tipOnScreen (juce::ImageFileFormat::loadFrom (row.picture));
            EXPECT_GT (tip.count, 12000) << name << " " << row.picture.getFileName() << ": twice the size of the 100 % tip";
            EXPECT_GT (tip.box.getX(), 0) << name << " " << tip.box.toString();
            EXPECT_LT (tip.box.getRight(), row.menusLeft) << name << " " << tip.box.toString();
            EXPECT_NEAR (tip.box.getCentreY(), row.rowY, 20) << name << " " << tip.box.toString();
        }
    }
}

// A right click on the first row of the preset browser (Init) opens its menu at the window's
// scale, as the main menu is, though the card is drawn at 348 / 560 of it: a section header and
// two rows inside the menu's border, 93 pixels high at 100 % and 186 at 200 %.
TEST_F (MenuEndToEnd, TheBrowsersRowMenuShowsAtTheWindowsScale)
{
    if (! canStartOwnDisplay())
        GTEST_SKIP() << "needs Xvfb (scripts/setup installs it)";

    const juce::Colour menuOutline (0xff171213);

    for (const auto scale : { 1, 2 })
    {
        for (const auto& plugin : editorDeliverables)
        {
            const auto percent = juce::String (scale * 100);
            const auto rowMenu = shot (plugin, "row-menu-" + percent + ".png");
            juce::StringArray arguments { "gui", plugin, "--screenshot", shot (plugin, "editor.png").getFullPathName() };

            if (scale == 2)
                arguments.addArray ({ "--resize", "2000x720" });

            arguments.addArray ({ "--run", click (280 * scale, 20 * scale), "--wait-paint",
                                  "0,0," + juce::String (1000 * scale) + "," + juce::String (360 * scale), "--run",
                                  click (400 * scale, 105 * scale, 3), "--screen-snapshot", rowMenu.getFullPathName() });
            const auto run = runHost (arguments, scale == 2 ? screenFor200 : menuScreen);
            ASSERT_EQ (run.exitCode, 0) << run.output;

            // The menu opens at the pointer; its outline crosses a column through it at its top
            // and bottom.
            const auto picture = juce::ImageFileFormat::loadFrom (rowMenu);
            const auto x = 420 * scale;
            int top = -1, bottom = -1;

            for (int y = 105 * scale - 10; y < 105 * scale + 300; ++y)
                if (picture.getPixelAt (x, y) == menuOutline)
                {
                    top = top < 0 ? y : top;
                    bottom = y;
                }

            EXPECT_NEAR (bottom - top + 1, 93 * scale, 3) << juce::File (plugin).getFileName() << " at " << percent << " %";
        }
    }
}

// The menu key, then "About SOLVANE" (the menu's last row): the about card opens over the
// panel, its orange CHECK FOR UPDATES key where the panel's dark face was. Escape then closes
// it: the card takes the keyboard once the menu has gone, also in a host window that keeps
// the keyboard focus for itself.
TEST_F (MenuEndToEnd, TheMainMenuOpensTheAboutCardAndEscapeClosesIt)
{
    if (! canStartOwnDisplay())
        GTEST_SKIP() << "needs Xvfb (scripts/setup installs it)";

    const juce::Rectangle<int> checkKey { 430, 190, 110, 20 };

    for (const auto hostKeepsFocus : { false, true })
    {
        for (const auto& plugin : editorDeliverables)
        {
            const auto panel = shot (plugin, "editor.png"), about = shot (plugin, "about.png"), closed = shot (plugin, "closed.png");
            juce::StringArray arguments { "gui", plugin, "--screenshot", panel.getFullPathName(), "--run", click (973, 20), "--run",
                                          xdotool (restAt (1000, 612) + " sleep 0.8"), "--screen-snapshot",
                                          shot (plugin, "about-in-menu.png").getFullPathName(), "--run", click (1000, 612), "--snapshot",
                                          about.getFullPathName(), "--run", xdotool (at (500, 300) + " sleep 0.2 key Escape sleep 0.3"), "--snapshot",
                                          closed.getFullPathName() };

            if (hostKeepsFocus)
                arguments.add ("--host-keeps-focus");

            const auto run = runHost (arguments, menuScreen);
            const auto name = juce::File (plugin).getFileName() + (hostKeepsFocus ? " in a host that keeps the focus" : "");
            ASSERT_EQ (run.exitCode, 0) << run.output;

            const auto before = meanColour (juce::ImageFileFormat::loadFrom (panel), checkKey);
            const auto key = meanColour (juce::ImageFileFormat::loadFrom (about), checkKey);
            const auto after = meanColour (juce::ImageFileFormat::loadFrom (closed), checkKey);
            EXPECT_LT (before[0] - before[2], 40.0f) << name;
            EXPECT_GT (key[0] - key[2], 120.0f) << name;
            EXPECT_LT (after[0] - after[2], 40.0f) << name << ": Escape closed the card";
        }
    }
}

// Ctrl and a click on GAIN (centre 492, 203) opens the value box over it; "40" and Return
// set 40 dB, whether or not the host lets the plug-in's window have the keyboard focus.
TEST_F (MenuEndToEnd, AValueTypedIntoTheValueBoxSetsTheKnob)
{
    if (! canStartOwnDisplay())
        GTEST_SKIP() << "needs Xvfb (scripts/setup installs it)";

    const auto ctrlClickGain = xdotool (restAt (492, 203) + " keydown ctrl mousedown 1 sleep 0.15 mouseup 1 keyup ctrl sleep 0.3");

    for (const auto hostKeepsFocus : { false, true })
    {
        for (const auto& plugin : editorDeliverables)
        {
            juce::StringArray arguments { "gui", plugin, "--screenshot", shot (plugin, "editor.png").getFullPathName(),
                                          "--run", ctrlClickGain, "--run", xdotool ("type --delay 60 40"),
                                          "--snapshot", shot (plugin, "typed.png").getFullPathName(),
                                          "--run", xdotool ("key Return sleep 0.2"), "--show", "gain" };

            if (hostKeepsFocus)
                arguments.add ("--host-keeps-focus");

            const auto run = runHost (arguments, menuScreen);
            ASSERT_EQ (run.exitCode, 0) << run.output;
            EXPECT_TRUE (run.output.contains ("gain: 40 dB\n"))
                << juce::File (plugin).getFileName() << (hostKeepsFocus ? " in a host that keeps the focus" : "") << run.output;
        }
    }
}

// The output knob (centre 822, 225) right-clicked and "MIDI learn" chosen (the menu opens to
// the left of the pointer there, as it would reach past the window); the controller the host
// then passes on is bound to it and moves it.
TEST_F (MenuEndToEnd, AControllerLearnedFromTheControlMenuMovesItsParameter)
{
    if (! canStartOwnDisplay())
        GTEST_SKIP() << "needs Xvfb (scripts/setup installs it)";

    const auto rightClick = click (822, 225, 3);
    const auto chooseLearn = click (700, 317);

    for (const auto& plugin : editorDeliverables)
    {
        const auto run = runHost ({ "gui", plugin, "--screenshot", shot (plugin, "editor.png").getFullPathName(), "--run", rightClick,
                                    "--screen-snapshot", shot (plugin, "output-menu.png").getFullPathName(), "--run", chooseLearn,
                                    "--cc", "0:5:21:127", "--snapshot", shot (plugin, "learned.png").getFullPathName(), "--cc",
                                    "100:5:21:0", "--show", "output" },
                                  menuScreen);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains ("output: -20.0 dB\n")) << run.output;
    }
}

// "Open log folder" (the row above "About SOLVANE") where no file manager can open the folder:
// a stand-in xdg-open, first on PATH, records what it was given and ends as xdg-open does when
// it finds nothing to open a folder with. The editor's message box then opens (a window named
// "SOLVANE"), saying where the folder is; Return closes it.
TEST_F (MenuEndToEnd, AFolderNoFileManagerOpensIsToldInAMessageBox)
{
    if (! canStartOwnDisplay())
        GTEST_SKIP() << "needs Xvfb (scripts/setup installs it)";

    const auto bin = scratch ("bin");
    const auto calls = bin.getChildFile ("calls.txt");
    ASSERT_TRUE (bin.createDirectory());
    ASSERT_TRUE (bin.getChildFile ("xdg-open").replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + calls.getFullPathName()
                                                                 + "\"\nexit 3\n",
                                                             false, false, "\n"));
    ASSERT_TRUE (bin.getChildFile ("xdg-open").setExecutePermission (true));

    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    ::setenv ("PATH", (bin.getFullPathName() + ":" + path).toRawUTF8(), 1);
    const auto logs = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {})).getChildFile ("Tarn DSP/SOLVANE/logs");

    for (const auto& plugin : editorDeliverables)
    {
        calls.deleteFile();
        const auto message = shot (plugin, "message.png");
        const auto run = runHost ({ "gui", plugin, "--screenshot", shot (plugin, "editor.png").getFullPathName(),
                                    "--run", click (973, 20), "--run", xdotool (restAt (1000, 591)), "--run", click (1000, 591),
                                    "--run", "xdotool search --sync --name ^SOLVANE$", "--run", "xdotool sleep 0.3",
                                    "--screen-snapshot", message.getFullPathName(), "--run", "xdotool key Return sleep 0.3",
                                    "--after", shot (plugin, "after.png").getFullPathName() },
                                  menuScreen);
        ASSERT_EQ (run.exitCode, 0) << juce::File (plugin).getFileName() << "\n" << run.output;
        EXPECT_EQ (calls.loadFileAsString(), logs.getFullPathName() + "\n") << juce::File (plugin).getFileName();
    }

    ::setenv ("PATH", path.toRawUTF8(), 1);
}

// The pointer rests on HPF (centre 364, 227 in the window) until its tooltip shows, and then
// right-clicks it quickly, under openbox: the control's menu opens and the tooltip has gone,
// not left standing above the menu's top edge (JUCE's tooltip window hides a tip after a press
// only while the pointer is over the window the tip belongs to, and once the button is up the
// pointer is over the menu). Before that, a left press on the knob takes a tip away, and the
// tip shows again when the pointer comes to rest a little way off.
TEST_F (MenuEndToEnd, ATooltipGoesWhenItsControlsMenuOpensOrThePointerIsPressed)
{
    if (! canStartOwnDisplay() || ! canRunWindowManager())
        GTEST_SKIP() << "needs Xvfb and openbox (scripts/setup installs them)";

    // The pointer not quite still while it rests, as a hand's: the plug-in's client hears of
    // it only as more news comes in on the X connection (see click).
    auto rest = [] (int x, int y)
    {
        juce::String steps = restAt (x, y);

        for (int i = 0; i < 5; ++i)
            steps << " sleep 0.25 mousemove_relative 1 0 sleep 0.25 mousemove_relative -- -1 0";

        return steps;
    };
    const auto hover = xdotool (rest (364, 227));

    for (const auto& plugin : editorDeliverables)
    {
        const auto name = juce::File (plugin).getFileName();
        const auto tip = shot (plugin, "hpf-tip.png"), menu = shot (plugin, "hpf-menu-after-tip.png"), tipAgain = shot (plugin, "hpf-tip-again.png"),
                   pressed = shot (plugin, "hpf-pressed-after-tip.png");
        const auto run = runHost ({ "gui", plugin, "--screenshot", shot (plugin, "editor.png").getFullPathName(), "--run", click (60, 340),
                                    "--run", hover, "--screen-snapshot", tip.getFullPathName(), "--run", xdotool ("mousedown 1 sleep 0.3"),
                                    "--screen-snapshot", pressed.getFullPathName(), "--run", xdotool ("mouseup 1 sleep 0.1"), "--run",
                                    xdotool (at (600, 300) + " sleep 0.3 " + rest (368, 229)), "--screen-snapshot",
                                    tipAgain.getFullPathName(), "--run", xdotool ("click 3 sleep 0.5"), "--wait-window", "384,242",
                                    "--screen-snapshot", menu.getFullPathName() },
                                  ownScreen, true);
        ASSERT_EQ (run.exitCode, 0) << name << "\n" << run.output;

        EXPECT_GT (tipOnScreen (juce::ImageFileFormat::loadFrom (tip)).count, 1000) << name << ": the tooltip showed";
        EXPECT_EQ (tipOnScreen (juce::ImageFileFormat::loadFrom (pressed)).count, 0) << name << ": the tooltip stayed under the pressed pointer";
        EXPECT_GT (tipOnScreen (juce::ImageFileFormat::loadFrom (tipAgain)).count, 1000) << name << ": the tooltip showed again";
        EXPECT_EQ (tipOnScreen (juce::ImageFileFormat::loadFrom (menu)).count, 0) << name << ": the tooltip stayed over the menu";
    }
}

// An entry chosen with a click, then a key with no click in between, under openbox: the key
// reaches the plug-in. A click on an entry gives the X input focus to the menu's window, and
// when that window goes openbox gives the focus to none of ours. Each case: the steps up to
// the click on the entry, a part of the window the menu lay over (drawn again once the menu
// has gone: the user sees it go), the key, and then what the plug-in shows.
TEST_F (MenuEndToEnd, AKeyAfterAnEntryChosenWithAClickReachesThePlugin)
{
    if (! canStartOwnDisplay() || ! canRunWindowManager())
        GTEST_SKIP() << "needs Xvfb and openbox (scripts/setup installs them)";

    struct Case
    {
        const char* name;
        juce::StringArray steps;
        juce::String key;
    };

    // On the 1280-wide screen the main menu's sub-menus open to its left.
    const Case cases[] = {
        { "a control's menu: Stage > Hot, then Ctrl+Z",
          { "--run", click (300, 108, 3), "--wait-window", "318,191", "--run", click (318, 191), "--wait-paint", "400,150,300,80" },
          "ctrl+z" },
        { "the main menu: Stage, Iron in its sub-menu, then Ctrl+Z",
          { "--run", click (973, 20), "--wait-window", "993,311", "--run", click (993, 311), "--wait-window", "792,332", "--run",
            click (792, 332), "--wait-paint", "790,300,150,50" },
          "ctrl+z" },
        { "the browser's row menu: Add to favourites, then Escape",
          { "--run", click (280, 20), "--wait-paint", "0,0,1000,360", "--run", click (400, 105, 3), "--wait-window", "456,179",
            "--run", click (456, 179), "--wait-paint", "420,120,160,60" },
          "Escape" },
    };

    // A user has clicked into the window before (on a blank part of the panel). The first click
    // into a window openbox has not focused makes it focus the host's window, and JUCE's VST3
    // hosting (the test host's) then takes the X focus for its own key window as its message
    // loop comes round: on a loaded machine that can fall after the press has opened the menu,
    // and JUCE closes a plug-in's menu once its windows have lost the focus.
    const auto focusingClick = click (60, 340) + " sleep 0.5";
    // A sanitizer build takes longer to hand the keys back.
    const juce::String pause = SOLVANE_SANITIZER_BUILD != 0 ? "1.5" : "0.3";

    for (const auto& plugin : editorDeliverables)
    {
        for (const auto& [name, steps, key] : cases)
        {
            juce::StringArray arguments { "gui", plugin, "--screenshot", shot (plugin, "start.png").getFullPathName() };
            arguments.addArray ({ "--run", focusingClick });
            arguments.addArray (steps);
            // The browser closes on Escape and the window is drawn anew; Ctrl+Z undoes the
            // change of stage.
            arguments.addArray ({ "--run", "xdotool sleep " + pause + " key " + key });

            if (key == "Escape")
                arguments.addArray ({ "--wait-paint", "0,0,1000,360" });

            arguments.addArray ({ "--show", "voice" });
            auto run = runHost (arguments, ownScreen, true);

            // Openbox gives the host's window the focus on each click; on a loaded machine that
            // can land just after the click has opened the menu, and JUCE closes a plug-in's menu
            // once none of its own windows has the focus. A user clicks again: so does the test,
            // once. Whatever happens after the menu has opened is checked on every run.
            if (run.exitCode != 0 && run.output.contains ("no window came over"))
                run = runHost (arguments, ownScreen, true);

            const auto what = juce::File (plugin).getFileName() + ", " + name;
            ASSERT_EQ (run.exitCode, 0) << what << "\n" << run.output;
            EXPECT_TRUE (run.output.contains ("voice: Tube\n")) << what << "\n" << run.output;
        }
    }
}
} // namespace
} // namespace solvane::test
