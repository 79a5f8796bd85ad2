#pragma once

// Tests whose window needs the keyboard focus run again in a child process on an X server of
// their own (xvfb-run), so that no other test's window, on the server the tests share, can
// take the focus from them halfway.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace solvane::test
{
// Runs the named test of this program (usually a DISABLED_ one) in a child process under
// xvfb-run; success when it passed there. Skips when xvfb-run is missing.
inline testing::AssertionResult runOnOwnDisplay (const juce::String& testName)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    juce::ChildProcess child;

    if (! child.start (juce::StringArray { "xvfb-run", "-a", self, "--gtest_also_run_disabled_tests",
                                           "--gtest_filter=" + testName }))
        return testing::AssertionFailure() << "cannot start xvfb-run";

    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);

    if (child.getExitCode() != 0 || ! output.contains ("[  PASSED  ] 1 test"))
        return testing::AssertionFailure() << output;

    return testing::AssertionSuccess();
}

inline bool hasXvfbRun()
{
    return juce::File ("/usr/bin/xvfb-run").existsAsFile();
}
} // namespace solvane::test
