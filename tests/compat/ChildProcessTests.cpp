// juce::ChildProcess as patched at configure time: the child is started without a fork that
// allocates before it execs, so a busy process never leaves a child hanging in its allocator.
#include "AllocatingThreads.h"
#include "ChildProcesses.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{
using solvane::test::AllocatingThreads;
using solvane::test::noChildLeftAfter;

// Before the patch, a child now and then waited for ever on a lock that one of the
// allocating threads held at the fork; every child must now run and end.
TEST (ChildProcessStart, ChildrenOfABusyProcessAllRunAndEnd)
{
    constexpr int starts = 200;
    int ended = 0;

    {
        AllocatingThreads busy;

        for (int i = 0; i < starts; ++i)
        {
            juce::ChildProcess child;
            ASSERT_TRUE (child.start (juce::StringArray { "true" }));

            if (child.waitForProcessToFinish (3000) && child.getExitCode() == 0)
                ++ended;
            else
                break;
        }
    }

    EXPECT_EQ (ended, starts);
    EXPECT_TRUE (noChildLeftAfter (1000));
}

// The streams a caller asked for reach it, the others go nowhere, as before the patch.
TEST (ChildProcessStart, TheOutputTakesTheStreamsAskedFor)
{
    struct Case
    {
        int streams;
        juce::String expected;
    };

    const Case cases[] = {
        { juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr, "out\nerr\n" },
        { juce::ChildProcess::wantStdOut, "out\n" },
        { juce::ChildProcess::wantStdErr, "err\n" },
        { 0, "" },
    };

    for (const auto& c : cases)
    {
        juce::ChildProcess child;
        ASSERT_TRUE (child.start (juce::StringArray { "sh", "-c", "echo out; echo err >&2; exit 3" }, c.streams));
        EXPECT_EQ (child.readAllProcessOutput(), c.expected) << "streams " << c.streams;
        ASSERT_TRUE (child.waitForProcessToFinish (10000));
        EXPECT_EQ (child.getExitCode(), 3u);
    }
}

// A program not found on the path is not started at all, so a caller reports it at once
// (the test host's "cannot start") instead of meeting a child that exits with 255.
TEST (ChildProcessStart, AMissingProgramDoesNotStart)
{
    juce::ChildProcess child;
    EXPECT_FALSE (child.start (juce::StringArray { "solvane-no-such-program" }));
}
} // namespace
