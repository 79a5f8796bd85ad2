/*
 * Tests the settings-backed preset lists: recent presets, hidden factory presets with their
 * show-hidden switch, and favourites. Their entries are keys made of U: for user or F: for factory
 * presets, followed by the name. Each test starts from a reset, deleted settings folder. Two tests
 * check that a change rereads and merges what another writer of the same settings file stored,
 * including several child processes launched from this test binary at once.
 */
#include "framework/PresetLists.h"
#include "framework/Settings.h"
#include "framework/SettingsValues.h"

#include "JucePrinters.h"

#include <gtest/gtest.h>

using namespace vandrel;
namespace keys = tarn::settings::keys;

namespace
{
class PresetLists : public testing::Test
{
protected:
    void SetUp() override
    {
        tarn::settings::setSettingsOverride ({});
        tarn::settings::settingsFolder().deleteRecursively();
    }
};
} // namespace

TEST_F (PresetLists, RecentIsNewestFirstAtMostTenEachOnce)
{
    // Pushing an entry that is already listed moves it to the front instead of adding a second
    // copy.
    pushRecentPreset (true, "a");
    pushRecentPreset (false, "b");
    pushRecentPreset (true, "a");
    EXPECT_EQ (recentPresetList(), juce::StringArray ({ "U:a", "F:b" }));

    // Eleven more pushes overflow the cap of ten, so the oldest entries, b, a and p0, are dropped.
    for (int i = 0; i < 11; ++i)
        pushRecentPreset (true, "p" + juce::String (i));

    const auto recent = recentPresetList();
    ASSERT_EQ (recent.size(), 10);
    EXPECT_EQ (recent[0], "U:p10");
    EXPECT_EQ (recent[9], "U:p1");
}

TEST_F (PresetLists, HideRules)
{
    // Init and an unknown name are ignored, and nothing at all is written to the settings file.
    setPresetHidden ("Init", true);
    setPresetHidden ("No Such Preset", true);
    EXPECT_TRUE (hiddenPresetList().isEmpty());
    EXPECT_FALSE (tarn::settings::settingsFile()->containsKey (keys::hiddenPresets)) << "nothing written";

    // Hiding a name twice keeps one entry, in the order names were first hidden.
    setPresetHidden ("Rap Grit", true);
    setPresetHidden ("Fuzz Box", true);
    setPresetHidden ("Rap Grit", true);
    EXPECT_EQ (hiddenPresetList(), juce::StringArray ({ "Rap Grit", "Fuzz Box" }));

    setPresetHidden ("Rap Grit", false);
    EXPECT_EQ (hiddenPresetList(), juce::StringArray ({ "Fuzz Box" }));

    EXPECT_FALSE (showHiddenPresetsSetting());
    setShowHiddenPresets (true);
    EXPECT_TRUE (showHiddenPresetsSetting());
}

TEST_F (PresetLists, FavouritesReadingRenamingAndLineBreaks)
{
    // Stored text may use \n, \r\n or \r between entries, and blank lines are dropped.
    tarn::settings::storeValue (keys::favourites, "U:a\n   \r\nF:b\rU:c\n");
    EXPECT_EQ (favouritePresetList(), juce::StringArray ({ "U:a", "F:b", "U:c" }));

    // setFavourites drops empty and repeated keys, keeping the first occurrence.
    setFavourites ({ "U:a", "", "U:a", "F:b", "U:c" });
    EXPECT_EQ (favouritePresetList(), juce::StringArray ({ "U:a", "F:b", "U:c" }));

    renameInPresetList (keys::favourites, "U:a", "U:c"); // already listed: the old key goes
    EXPECT_EQ (favouritePresetList(), juce::StringArray ({ "F:b", "U:c" }));
    renameInPresetList (keys::favourites, "U:c", "U:d");
    EXPECT_EQ (favouritePresetList(), juce::StringArray ({ "F:b", "U:d" }));
    // Renaming a key that is not listed leaves the list unchanged.
    renameInPresetList (keys::favourites, "U:none", "U:e");
    EXPECT_EQ (favouritePresetList(), juce::StringArray ({ "F:b", "U:d" }));

    // A name holding a line break can never become two entries.
    pushRecentPreset (true, "x\nF:Fuzz Box");
    // Keys holding a line break are refused whole instead of being split, so neither list gains an
    // entry from them.
    setFavourites ({ "U:y\rU:z", "F:b" });
    EXPECT_TRUE (recentPresetList().isEmpty());
    EXPECT_EQ (favouritePresetList(), juce::StringArray ({ "F:b" }));
}

TEST_F (PresetLists, AChangeKeepsWhatAnotherProcessJustWrote)
{
    pushRecentPreset (true, "ours");

    // A second PropertiesFile on the same file acts as another process writing behind the cached
    // settings.
    juce::PropertiesFile other (tarn::settings::settingsFile()->getFile(), tarn::settings::settingsOptions());
    other.setValue (keys::recentPresets, "U:theirs\nU:ours");
    other.setValue (keys::hiddenPresets, "Rap Grit");

    pushRecentPreset (true, "new");
    setPresetHidden ("Fuzz Box", true);

    // Both changes merged with what the other writer stored instead of overwriting it. new goes in
    // front of their recent list, and Fuzz Box joins Rap Grit.
    EXPECT_EQ (recentPresetList(), juce::StringArray ({ "U:new", "U:theirs", "U:ours" }));
    EXPECT_EQ (hiddenPresetList(), juce::StringArray ({ "Rap Grit", "Fuzz Box" }));
}

// Several plug-in processes pushing to the recent list at once lose nothing.
TEST_F (PresetLists, ConcurrentProcessesLoseNoEntry)
{
    // HOME and XDG_CONFIG_HOME are passed to the children under other names, so every child points
    // at the same settings file as the parent.
    const auto home = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    const auto config = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    constexpr int processes = 5;

    std::vector<std::unique_ptr<juce::ChildProcess>> children;

    // The environment is set before each start so that child inherits it, and SOLVANE_LIST_CHILD
    // gives each child its own id.
    for (int i = 0; i < processes; ++i)
    {
        ::setenv ("SOLVANE_LIST_CHILD", juce::String (i).toRawUTF8(), 1);
        ::setenv ("SOLVANE_PARENT_HOME", home.toRawUTF8(), 1);
        ::setenv ("SOLVANE_PARENT_CONFIG", config.toRawUTF8(), 1);
        children.push_back (std::make_unique<juce::ChildProcess>());
        // Each child reruns this binary with only the disabled push test selected, which the flag
        // allows to run.
        ASSERT_TRUE (children.back()->start (juce::StringArray { self, "--gtest_also_run_disabled_tests",
                                                                 "--gtest_filter=PresetListsChild.DISABLED_Push" }));
    }

    ::unsetenv ("SOLVANE_LIST_CHILD");

    for (auto& child : children)
    {
        // Waits up to 30 seconds per child. A nonzero exit code means an assertion failed in that
        // child.
        ASSERT_TRUE (child->waitForProcessToFinish (30000));
        EXPECT_EQ (child->getExitCode(), 0u);
    }

    tarn::settings::setSettingsOverride ({}); // read afresh from disk
    const auto recent = recentPresetList();
    // Five children each push two distinct keys, so all ten must be present.
    EXPECT_EQ (recent.size(), processes * 2) << recent.joinIntoString (" | ");
}

TEST (PresetListsChild, DISABLED_Push)
{
    const auto id = juce::SystemStats::getEnvironmentVariable ("SOLVANE_LIST_CHILD", {});
    const auto home = juce::SystemStats::getEnvironmentVariable ("SOLVANE_PARENT_HOME", {});
    const auto config = juce::SystemStats::getEnvironmentVariable ("SOLVANE_PARENT_CONFIG", {});

    // Run directly, without the parent's variables, the test skips and writes nothing.
    if (id.isEmpty() || home.isEmpty() || config.isEmpty())
        GTEST_SKIP();

    ::setenv ("HOME", home.toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", config.toRawUTF8(), 1);

    for (int i = 0; i < 2; ++i)
    {
        // The short sleep between pushes lets other children's writes fall between this child's
        // two.
        pushRecentPreset (true, id + "-" + juce::String (i));
        juce::Thread::sleep (1);
    }
}
