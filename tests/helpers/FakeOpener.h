#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace solvane::test
{
// Puts a stand-in xdg-open alone on PATH for the life of the object; it records each
// argument it gets on a line of its log, so no test ever starts a real desktop application.
// It ends with the exit code given: 0 as when an application opened, 3 as when xdg-open found
// nothing to open the argument with.
class FakeOpener
{
public:
    explicit FakeOpener (int exitCode = 0)
        : folder (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("fake-bin")),
          log (folder.getChildFile ("calls.txt")),
          oldPath (juce::SystemStats::getEnvironmentVariable ("PATH", {}))
    {
        folder.deleteRecursively();
        folder.createDirectory();
        const auto script = folder.getChildFile ("xdg-open");
        script.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" + log.getFullPathName()
                                    + "\"; done\nexit " + juce::String (exitCode) + "\n",
                                false, false, "\n");
        script.setExecutePermission (true);
        ::setenv ("PATH", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~FakeOpener() { ::setenv ("PATH", oldPath.toRawUTF8(), 1); }

    // What the opener was given, once it has run; empty when it was not started within 10 s
    // (starting a child of a large sanitizer-built test program on a loaded machine can take
    // seconds).
    juce::String waitForCall() const
    {
        for (int i = 0; i < 1000 && ! log.existsAsFile(); ++i)
            juce::Thread::sleep (10);

        juce::Thread::sleep (20);
        return log.loadFileAsString();
    }

    // What it was given so far, after a short wait for anything still starting.
    juce::String callsSoFar() const
    {
        juce::Thread::sleep (100);
        return log.loadFileAsString();
    }

    juce::File folder, log;
    juce::String oldPath;
};
} // namespace solvane::test
