#pragma once

// Runs the test host program as a user runs it, in a scratch folder of the test's own.
#include "OwnDisplay.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

namespace solvane::test
{
struct HostRun
{
    int exitCode = -1;
    juce::String output;
};

// The two built deliverables that the window tests open.
inline const juce::String editorDeliverables[] = { SOLVANE_VST3_PATH, SOLVANE_CLAP_PATH };

// An X screen for runHost: the pointer tests run the host on an X server of their own, so the
// real pointer they move takes no other test's window and no other test sees it move.
inline const juce::String ownScreen = "1280x1024x24";

// Runs the host; on an X server of its own with a screen of that size (as "WxHxDEPTH") when
// one is given, there under a window manager when asked.
inline HostRun runHost (juce::StringArray arguments, const juce::String& screen = {}, bool windowManager = false)
{
    arguments.insert (0, SOLVANE_HOST_PATH);

    if (screen.isNotEmpty())
    {
        auto command = onOwnDisplay (screen, windowManager);
        command.addArray (arguments);
        arguments = command;
    }
    juce::ChildProcess process;

    if (! process.start (arguments))
        return {};

    HostRun run;
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    run.exitCode = (int) process.getExitCode();
    return run;
}

// The settings of a user who has met the quick start once (unless told otherwise), so the
// plug-in's windows open straight onto the panel, with the update feed on a closed local
// port, so no update check leaves the machine.
inline void writeTestSettings (bool quickStartSeen = true)
{
    const auto config = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto file = juce::File (config).getChildFile ("Tarn DSP/SOLVANE/settings.xml");
    file.getParentDirectory().createDirectory();

    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    juce::PropertiesFile settings (file, options);
    settings.setValue ("quickStartShown", quickStartSeen);
    settings.setValue ("updateUrl", "https://127.0.0.1:9/solvane.json");
    settings.saveIfNeeded();
}

// Mean brightness of a rectangle of an image, 0..255.
inline float brightness (const juce::Image& image, juce::Rectangle<int> area)
{
    float sum = 0.0f;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += image.getPixelAt (x, y).getBrightness() * 255.0f;

    return sum / (float) juce::jmax (1, area.getWidth() * area.getHeight());
}

// Each test has a folder of its own holding a half-second tone. It lives in the test
// program's own temporary HOME: CTest runs tests in parallel processes, and two of them
// picking the next free name in a shared folder at the same moment would share one.
class HostProgramFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                     .getNonexistentChildFile ("solvane-host-tests", {}, false);
        ASSERT_TRUE (folder.createDirectory());
        writeTestSettings();
        tone = scratch ("tone.wav");
        ASSERT_EQ (runHost ({ "tone", tone.getFullPathName(), "--seconds", "0.5" }).exitCode, 0);
    }

    // With $SOLVANE_PICTURES_DIR set, the screenshots a test took are kept there, in a
    // folder named after the test, for a person to look at.
    void TearDown() override
    {
        // The test environment keeps XDG_CONFIG_HOME apart from HOME; a deliverable that wrote
        // to ~/.config would have ignored it.
        EXPECT_FALSE (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config").exists());

        const auto keep = juce::SystemStats::getEnvironmentVariable ("SOLVANE_PICTURES_DIR", {});

        if (keep.isNotEmpty())
        {
            const auto* test = testing::UnitTest::GetInstance()->current_test_info();
            const auto target = juce::File (keep).getChildFile (juce::String (test->test_suite_name()) + "." + test->name());
            target.createDirectory();

            for (const auto& picture : folder.findChildFiles (juce::File::findFiles, false, "*.png"))
                picture.copyFileTo (target.getChildFile (picture.getFileName()));
        }

        folder.deleteRecursively();
    }

    juce::File scratch (const juce::String& name) const { return folder.getChildFile (name); }

    juce::File folder;
    juce::File tone;
};
} // namespace solvane::test
