#pragma once

// The processes a test leaves behind. A child forked from a busy process that allocates before
// it execs can wait for ever on an allocator lock another thread held at the fork, spinning a
// core long after its parent is gone; these find such children through /proc.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace solvane::test
{
struct ProcessEntry
{
    int pid = 0;
    juce::String command;
};

// Every child of this process that is still alive (one that has ended but is not yet reaped
// has done no harm and is left out).
inline std::vector<ProcessEntry> livingChildren()
{
    std::vector<ProcessEntry> children;
    const auto self = (int) getpid();

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        const auto name = entry.getFile().getFileName();

        if (! name.containsOnly ("0123456789"))
            continue;

        std::ifstream statFile (entry.getFile().getChildFile ("stat").getFullPathName().toStdString());
        std::string stat;
        std::getline (statFile, stat);

        // The command name in brackets may hold spaces and brackets: the fields that follow
        // start after the last one.
        const auto afterName = stat.rfind (')');

        if (afterName == std::string::npos)
            continue;

        const auto fields = juce::StringArray::fromTokens (juce::String (stat.substr (afterName + 1)).trim(), " ", {});

        if (fields.size() < 2 || fields[0] == "Z" || fields[1].getIntValue() != self)
            continue;

        std::ifstream commandFile (entry.getFile().getChildFile ("cmdline").getFullPathName().toStdString(), std::ios::binary);
        std::string command ((std::istreambuf_iterator<char> (commandFile)), std::istreambuf_iterator<char>());
        std::replace (command.begin(), command.end(), '\0', ' ');
        children.push_back ({ name.getIntValue(), juce::String (command).trim() });
    }

    return children;
}

// From now on a process whose parent ends before it, anywhere below this one, becomes a
// child of this process instead of init's, so livingChildren sees what a program run by the
// test left behind.
inline void adoptOrphans()
{
    prctl (PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
}

// Waits up to the timeout for every child of this process to end. A child still alive then
// fails the test, named; it is killed so that the test fails instead of leaving it spinning.
inline testing::AssertionResult noChildLeftAfter (int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    auto children = livingChildren();

    while (! children.empty() && juce::Time::getMillisecondCounter() < end)
    {
        juce::Thread::sleep (50);
        children = livingChildren();
    }

    if (children.empty())
        return testing::AssertionSuccess();

    auto failure = testing::AssertionFailure();
    failure << children.size() << " child process(es) still alive after " << timeoutMs << " ms:";

    for (const auto& child : children)
    {
        failure << "\n  " << child.pid << " " << child.command;
        kill (child.pid, SIGKILL);
        waitpid (child.pid, nullptr, 0);
    }

    return failure;
}
} // namespace solvane::test
