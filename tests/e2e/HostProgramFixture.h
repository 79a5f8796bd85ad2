#pragma once

// Runs the test host program as a user runs it, in a scratch folder of the test's own.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace solvane::test
{
struct HostRun
{
    int exitCode = -1;
    juce::String output;
};

// On a display of its own when asked, so that no other test's window takes its clicks.
inline HostRun runHost (juce::StringArray arguments, bool onOwnDisplay = false)
{
    arguments.insert (0, SOLVANE_HOST_PATH);

    if (onOwnDisplay)
    {
        juce::StringArray onDisplay { "xvfb-run", "-a", "-s", "-screen 0 1280x1024x24" };
        onDisplay.addArray (arguments);
        arguments = onDisplay;
    }

    juce::ChildProcess process;

    if (! process.start (arguments))
        return {};

    HostRun run;
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    run.exitCode = (int) process.getExitCode();
    return run;
}

// Each test has a folder of its own (CTest runs them in parallel processes) holding a
// half-second tone.
class HostProgramFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("solvane-host-tests", {}, false);
        ASSERT_TRUE (folder.createDirectory());
        tone = scratch ("tone.wav");
        ASSERT_EQ (runHost ({ "tone", tone.getFullPathName(), "--seconds", "0.5" }).exitCode, 0);
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File scratch (const juce::String& name) const { return folder.getChildFile (name); }

    juce::File folder;
    juce::File tone;
};
} // namespace solvane::test
