// Nothing a host runs the plug-in in is left with a process of ours behind it. JUCE forked the
// host and allocated in the child before it execed: for the desktop's theme, each time the
// plug-in's window system started on an X server without XSETTINGS (Xvfb, as here, openbox,
// any desktop without a settings daemon), and for each --run step of the test host. With
// another thread holding the allocator's lock at the fork, such a child waited for ever,
// outliving the host and spinning a core. Whether a child hangs depends on timing; whether the
// host forks does not, so the tests refuse and count every fork (ForkWatch), in a process of
// their own, while other threads allocate without pause.
#include "AllocatingThreads.h"
#include "ChildProcesses.h"
#include "ForkWatch.h"
#include "GuiSession.h"
#include "HostProgramFixture.h"

#include <gtest/gtest.h>

namespace solvane::test
{
namespace
{
std::unique_ptr<host::HostedPlugin> openClapDeliverable()
{
    juce::String error;
    auto plugin = host::openPlugin (juce::File (SOLVANE_CLAP_PATH), error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

// Each instance starts the plug-in's window system afresh, as in a host where the user closes
// the plug-in and opens it again.
TEST (NoProcessLeft, DISABLED_ThePluginWindowOpensAndClosesInABusyHostWithoutAFork)
{
    ASSERT_TRUE (ForkWatch::start());

    {
        AllocatingThreads busy;

        for (int i = 0; i < 5; ++i)
        {
            auto plugin = openClapDeliverable();
            ASSERT_NE (plugin, nullptr);
            host::GuiSession session (*plugin);
            session.openEditor();
            session.closeEditor();
        }
    }

    EXPECT_EQ (ForkWatch::forks(), 0);
    EXPECT_TRUE (noChildLeftAfter (5000));
}

// The test host's --run steps, through its own session.
TEST (NoProcessLeft, DISABLED_TheTestHostsStepsRunInABusyHostWithoutAFork)
{
    ASSERT_TRUE (ForkWatch::start());
    auto plugin = openClapDeliverable();
    ASSERT_NE (plugin, nullptr);

    {
        AllocatingThreads busy;
        host::GuiSession session (*plugin);
        session.openEditor();

        for (int i = 0; i < 10; ++i)
            ASSERT_NO_THROW (session.runProgram ("true")) << "step " << i;

        session.closeEditor();
    }

    EXPECT_EQ (ForkWatch::forks(), 0);
    EXPECT_TRUE (noChildLeftAfter (5000));
}

TEST (NoProcessLeft, EachHostRunsInAProcessOfItsOwn)
{
    for (const auto* name : { "ThePluginWindowOpensAndClosesInABusyHostWithoutAFork",
                              "TheTestHostsStepsRunInABusyHostWithoutAFork" })
        EXPECT_TRUE (runOnOwnDisplay (juce::String ("NoProcessLeft.DISABLED_") + name)) << name;
}

// The host program itself: nothing it started outlives it.
TEST_F (HostProgramFixture, AGuiRunWithStepsLeavesNoProcessBehind)
{
    adoptOrphans();
    const auto png = scratch ("gui.png").getFullPathName();
    const auto run = runHost ({ "gui", SOLVANE_CLAP_PATH, "--screenshot", png, "--run", "true", "--run", "sleep 0.2",
                                "--run", "true" });
    EXPECT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (noChildLeftAfter (5000));
}
} // namespace
} // namespace solvane::test
