#pragma once

// Tests whose window needs the keyboard focus run again in a child process on an X server of
// their own (scripts/own-display), so that no other test's window, on the server the tests
// share, can take the focus from them halfway.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace solvane::test
{
// Whether an X server of a test's own can be started (scripts/setup installs Xvfb).
inline bool canStartOwnDisplay()
{
    return juce::File ("/usr/bin/Xvfb").existsAsFile();
}

// Whether that server can run a window manager (scripts/setup installs openbox).
inline bool canRunWindowManager()
{
    return juce::File ("/usr/bin/openbox").existsAsFile();
}

// The command that runs a program on an X server of its own, with a screen of that size (as
// "WxHxDEPTH") when one is given, and a window manager with click-to-focus when asked.
inline juce::StringArray onOwnDisplay (const juce::String& screen = {}, bool windowManager = false)
{
    juce::StringArray command { SOLVANE_OWN_DISPLAY_PATH };

    if (screen.isNotEmpty())
        command.addArray ({ "--screen", screen });

    if (windowManager)
        command.add ("--window-manager");

    return command;
}

// Runs the named test of this program (usually a DISABLED_ one) in a child process on an X
// server of its own, with a window manager when asked; success when it passed there.
inline testing::AssertionResult runOnOwnDisplay (const juce::String& testName, bool windowManager = false)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    auto command = onOwnDisplay ({}, windowManager);
    command.addArray ({ self, "--gtest_also_run_disabled_tests", "--gtest_filter=" + testName });
    juce::ChildProcess child;

    if (! child.start (command))
        return testing::AssertionFailure() << "cannot start " << SOLVANE_OWN_DISPLAY_PATH;

    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);

    if (child.getExitCode() != 0 || ! output.contains ("[  PASSED  ] 1 test"))
        return testing::AssertionFailure() << output;

    return testing::AssertionSuccess();
}
} // namespace solvane::test
