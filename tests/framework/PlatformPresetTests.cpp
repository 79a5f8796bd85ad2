// Preset operations through the Platform: loading, stepping, the store, A/B and host
// programs. With no audio running every change applies at once.
#include "PlatformFixture.h"
#include "RealtimeCounter.h"

#include "compat/Trash.h"
#include "framework/FactoryPresets.h"
#include "framework/PresetLists.h"
#include "framework/PresetStore.h"
#include "framework/Settings.h"

#include <thread>

namespace solvane::test
{
namespace
{
using Identity = vandrel::Platform::Identity;

// Each test starts with no presets folder override and with the settings and trash folders
// deleted, so presets and other files written by one test do not reach the next.
class Presets : public PlatformFixture
{
protected:
    void SetUp() override
    {
        // The processor is prepared first, as in every Platform test.
        PlatformFixture::SetUp();
        vandrel::setPresetsFolderOverride ({}, false);
        tarn::settings::setSettingsOverride ({});
        // outsideFolder lives under this folder, so its files go too.
        tarn::settings::settingsFolder().deleteRecursively();
        tarn::compat::homeTrashFolder().deleteRecursively();
    }

    // Also cleared here because one test points the override at a blocked folder.
    void TearDown() override { vandrel::setPresetsFolderOverride ({}, false); }

    // A user preset file with a gain and a name of its own.
    static juce::File writeUserPreset (const juce::String& name, double gain)
    {
        vandrel::PresetData preset;
        preset.name = name;
        preset.values.set ("gain", gain);
        // The stored name can differ from the one asked for, so the file is looked up by the name
        // the store reports back.
        const auto outcome = vandrel::saveUserPreset (preset, true);
        EXPECT_EQ (outcome.result, vandrel::saved) << name;
        return vandrel::presetFileFor (outcome.savedName);
    }

    static juce::File outsideFolder()
    {
        // A place outside the presets folder for file presets; created on demand and removed by
        // the next SetUp.
        const auto folder = tarn::settings::settingsFolder().getChildFile ("elsewhere");
        folder.createDirectory();
        return folder;
    }

    // In these tests the second field is 0 for factory presets, 1 for user presets and 2 for files
    // from elsewhere; the third is the A/B slot.
    Identity identity() const { return platform().currentIdentity(); }

    juce::String lastFactoryName() const
    {
        return vandrel::factoryPresets().back().name;
    }
};
} // namespace

TEST_F (Presets, StepsWrapAtBothEnds)
{
    // Init is the first factory entry, so one step back wraps to the last factory preset while no
    // user presets exist.
    platform().step (-1);
    EXPECT_EQ (identity(), (Identity { lastFactoryName(), 0, 0 })) << "back from Init: the last factory preset";
    platform().step (1);
    EXPECT_EQ (identity(), (Identity { "Init", 0, 0 }));
    platform().step (1);
    EXPECT_EQ (identity(), (Identity { "Vocal Glow", 0, 0 }));
    // A step loads the preset's values, not only its name.
    EXPECT_EQ (plain ("gain"), 6.0f);

    // With user presets, they come after the factory ones.
    writeUserPreset ("Alpha", 3.0);
    writeUserPreset ("beta", 2.0);
    platform().loadInit();
    platform().step (-1);
    // Going back from Init reaches "beta" before "Alpha", so the expected user order is Alpha,
    // then beta.
    EXPECT_EQ (identity(), (Identity { "beta", 1, 0 }));
    EXPECT_EQ (plain ("gain"), 2.0f);
    platform().step (-1);
    EXPECT_EQ (identity(), (Identity { "Alpha", 1, 0 }));
    platform().step (-1);
    EXPECT_EQ (identity(), (Identity { lastFactoryName(), 0, 0 }));
    platform().step (1);
    platform().step (1);
    platform().step (1);
    // The three steps went from the last factory preset to Alpha, to beta, then wrapped to Init.
    EXPECT_EQ (identity(), (Identity { "Init", 0, 0 })) << "forward from the last user preset: Init";

    // Steps go to the recent list, except to the factory Init.
    juce::StringArray expectedRecent;
    // Latest first, each preset once: the visits ended last factory, Alpha, beta, Init, and the
    // earlier Vocal Glow is kept while every Init visit is left out.
    expectedRecent.addArray ({ "U:beta", "U:Alpha" });
    expectedRecent.add ("F:" + lastFactoryName());
    expectedRecent.add ("F:Vocal Glow");
    EXPECT_EQ (vandrel::recentPresetList(), expectedRecent);
}

TEST_F (Presets, StepsSkipHiddenPresetsUnlessTheyAreShown)
{
    vandrel::setPresetHidden ("Vocal Glow", true);
    // Vocal Glow is hidden, so the step from Init skips it.
    platform().step (1);
    EXPECT_EQ (platform().currentName(), "Vocal Forward");

    platform().loadInit();
    vandrel::setShowHiddenPresets (true);
    platform().step (1);
    EXPECT_EQ (platform().currentName(), "Vocal Glow");
}

TEST_F (Presets, StepsFromAPresetOutsideTheListGoToTheFirstOrTheLastEntry)
{
    writeUserPreset ("Alpha", 3.0);

    // A hidden factory preset, a file preset and a user preset with no file: none is in the
    // visible list, so forward lands on the first entry (Init) and back on the last (Alpha, the
    // only user preset).
    const Identity outside[] = { { "Vocal Glow", 0, 0 }, { "Somewhere", 2, 0 }, { "Gone", 1, 0 } };
    vandrel::setPresetHidden ("Vocal Glow", true);

    for (const auto& start : outside)
    {
        platform().setIdentity (start, false);
        platform().step (1);
        EXPECT_EQ (platform().currentName(), "Init") << start.name;

        platform().setIdentity (start, false);
        platform().step (-1);
        EXPECT_EQ (platform().currentName(), "Alpha") << start.name;
    }

    // A file preset named like a factory preset stands where that preset stands.
    platform().setIdentity ({ "Vocal Forward", 2, 0 }, false);
    platform().step (1);
    // A file preset named Vocal Forward steps to Rap Grit, the entry after the factory Vocal
    // Forward.
    EXPECT_EQ (platform().currentName(), "Rap Grit");
}

TEST_F (Presets, InitSetsEveryPresetParameterToItsDefaultAndLeavesSessionSettings)
{
    for (const auto& [id, value] : { std::pair ("gain", 9.0f), { "trim", 3.0f }, { "voice", 2.0f }, { "mix", 40.0f },
                                     { "os", 2.0f }, { "meter", 0.0f } })
        setPlain (id, value);

    platform().setIdentity ({ "Mine", 1, 0 }, false);
    ASSERT_TRUE (platform().loadInit());

    EXPECT_EQ (identity(), (Identity { "Init", 0, 0 }));
    EXPECT_EQ (plain ("gain"), 4.0f);
    EXPECT_EQ (plain ("trim"), 0.0f);
    EXPECT_EQ (plain ("voice"), 0.0f);
    EXPECT_EQ (plain ("mix"), 100.0f);
    // os is a session setting, so Init keeps the 2 set above.
    EXPECT_EQ (plain ("os"), 2.0f) << "presets leave oversampling alone";
    EXPECT_EQ (plain ("meter"), 0.0f);
    // Loading Init never enters the recent list.
    EXPECT_TRUE (vandrel::recentPresetList().isEmpty());
}

TEST_F (Presets, UserAndFilePresetsLoadUnderTheirNames)
{
    writeUserPreset ("Warm", 8.0);
    ASSERT_TRUE (platform().loadUserPreset ("Warm"));
    EXPECT_EQ (identity(), (Identity { "Warm", 1, 0 }));
    EXPECT_EQ (plain ("gain"), 8.0f);
    EXPECT_EQ (vandrel::recentPresetList(), juce::StringArray ({ "U:Warm" }));

    // Outside the presets folder: the name the file carries, else the file's name.
    const auto named = outsideFolder().getChildFile ("on disk.solvane");
    // The file's own presetName gives the identity, with kind 2 for a file outside the presets
    // folder.
    named.replaceWithText ("<SOLVANEPRESET presetName=\"Carried\" gain=\"3\"/>");
    ASSERT_TRUE (platform().loadFromFile (named));
    EXPECT_EQ (identity(), (Identity { "Carried", 2, 0 }));
    EXPECT_EQ (plain ("gain"), 3.0f);

    const auto unnamed = outsideFolder().getChildFile ("Plain Name.solvane");
    // An empty presetName falls back to the file name without its extension.
    unnamed.replaceWithText ("<SOLVANEPRESET presetName=\"\" gain=\"5\"/>");
    ASSERT_TRUE (platform().loadFromFile (unnamed));
    EXPECT_EQ (identity(), (Identity { "Plain Name", 2, 0 }));
    EXPECT_EQ (vandrel::recentPresetList(), juce::StringArray ({ "U:Warm" })) << "file presets are not recent";

    // Nothing to load: nothing changes.
    EXPECT_FALSE (platform().loadUserPreset (""));
    EXPECT_FALSE (platform().loadUserPreset ("Missing"));
    EXPECT_FALSE (platform().loadFromFile (outsideFolder().getChildFile ("none.solvane")));
    EXPECT_FALSE (platform().loadFactoryPreset ("No Such Preset"));
    // Every failed load above returned false and left the last identity in place.
    EXPECT_EQ (identity(), (Identity { "Plain Name", 2, 0 }));
}

TEST_F (Presets, SavingGivesTheStoresCodesAndOnlyASaveChangesTheIdentity)
{
    setPlain ("gain", 9.0f);
    vandrel::PresetMeta meta;
    meta.category = "Vocals";

    // Code 0: the name is stored trimmed of spaces and trailing dots, so "  Bright.. " becomes
    // "Bright".
    EXPECT_EQ (platform().savePreset ("  Bright.. ", meta, false), 0);
    EXPECT_EQ (identity(), (Identity { "Bright", 1, 0 }));
    EXPECT_EQ (vandrel::readPresetFile (vandrel::presetFileFor ("Bright"))->meta.category, "Vocals");

    // Identity goes back to Init so the failed saves below can be seen to leave it alone.
    platform().setIdentity ({ "Init", 0, 0 }, false);
    // Code 1 for a name already in the store while the third argument is false; code 2 below for a
    // name of only dots even with it true.
    EXPECT_EQ (platform().savePreset ("Bright", meta, false), 1);
    EXPECT_EQ (platform().savePreset ("...", meta, true), 2);

    vandrel::setPresetsFolderOverride (tarn::settings::settingsFolder().getChildFile ("blocked"), true);
    // A plain file stands where the presets folder must be created, so the save below fails with
    // code 3.
    vandrel::presetsFolder().replaceWithText ("a file where the folder belongs");
    EXPECT_EQ (platform().savePreset ("Other", meta, true), 3);
    EXPECT_EQ (identity(), (Identity { "Init", 0, 0 }));
}

TEST_F (Presets, SavingTheCurrentUserPresetKeepsItsDescription)
{
    // Code 2: the identity at start is the factory Init, not a user preset.
    EXPECT_EQ (platform().saveCurrentUserPreset(), 2) << "a factory preset is no user preset";

    vandrel::PresetMeta meta;
    meta.description = "Kept";
    ASSERT_EQ (platform().savePreset ("Warm", meta, false), 0);
    setPlain ("gain", 2.0f);
    // Writes the current gain of 2 into the file while keeping the description from the first
    // save.
    EXPECT_EQ (platform().saveCurrentUserPreset(), 0);

    const auto stored = vandrel::readPresetFile (vandrel::presetFileFor ("Warm"));
    EXPECT_EQ ((double) stored->values["gain"], 2.0);
    EXPECT_EQ (stored->meta.description, "Kept");

    vandrel::presetFileFor ("Warm").deleteFile();
    // With the file gone there is no user preset to save into, so again code 2.
    EXPECT_EQ (platform().saveCurrentUserPreset(), 2);
}

TEST_F (Presets, SavingToAFileFixesTheExtensionButNeverReplacesAnotherFileSilently)
{
    const auto folder = outsideFolder();

    // The preset extension in capitals stays as it is.
    const auto capitals = folder.getChildFile ("Loud.SOLVANE");
    // The name comes from the file name, "Loud", and the extension keeps its capitals.
    ASSERT_TRUE (platform().saveToFile (capitals));
    EXPECT_TRUE (capitals.existsAsFile());
    EXPECT_EQ (vandrel::readPresetFile (capitals)->name, "Loud");
    EXPECT_EQ (identity(), (Identity { "Init", 0, 0 })) << "a file outside the store leaves the identity";

    // Another extension becomes the preset extension.
    ASSERT_TRUE (platform().saveToFile (folder.getChildFile ("Soft.txt")));
    EXPECT_TRUE (folder.getChildFile ("Soft.solvane").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("Soft.txt").exists());

    // The dialog confirmed replacing "Keep.txt"; "Keep.solvane" was never asked about.
    const auto existing = folder.getChildFile ("Keep.solvane");
    existing.replaceWithText ("<SOLVANEPRESET presetName=\"Keep\" gain=\"1\"/>");
    const auto before = existing.loadFileAsString();
    // "Keep.txt" becomes "Keep.solvane", which already exists and was never confirmed, so the save
    // is refused and the file's text is unchanged.
    EXPECT_FALSE (platform().saveToFile (folder.getChildFile ("Keep.txt")));
    EXPECT_EQ (existing.loadFileAsString(), before);

    // Into the presets folder: it is a user preset now.
    vandrel::presetsFolder().createDirectory();
    // A file saved into the presets folder becomes the user preset named after it.
    ASSERT_TRUE (platform().saveToFile (vandrel::presetsFolder().getChildFile ("Stored.solvane")));
    EXPECT_EQ (identity(), (Identity { "Stored", 1, 0 }));
}

// Twin files that differ only in the case of the extension: loading, stepping and saving
// each reach its own file, under the name it goes by.
TEST_F (Presets, CaseTwinsLoadStepAndSaveTheirOwnFiles)
{
    const auto lower = writeUserPreset ("Twin", 2.0);
    const auto upper = lower.withFileExtension (".SOLVANE");
    // Written by hand with no presetName, so this file can only be told apart from its twin by its
    // file name.
    ASSERT_TRUE (upper.replaceWithText ("<SOLVANEPRESET gain=\"8.0\"/>"));
    const auto lowerText = lower.loadFileAsString();

    // Chosen in the file dialog as a user would.
    ASSERT_TRUE (platform().loadFromFile (upper));
    // The identity keeps the capital extension in its name, which keeps it apart from the plain
    // "Twin".
    EXPECT_EQ (identity(), (Identity { "Twin.SOLVANE", 1, 0 }));
    EXPECT_EQ (plain ("gain"), 8.0f);

    setPlain ("gain", 7.0f);
    // The save goes to the upper-case file only; the lower twin's text stays as it was.
    EXPECT_EQ (platform().saveCurrentUserPreset(), 0);
    EXPECT_DOUBLE_EQ ((double) vandrel::readPresetFile (upper)->values["gain"], 7.0);
    EXPECT_EQ (lower.loadFileAsString(), lowerText);

    platform().step (1);
    EXPECT_EQ (identity(), (Identity { "Twin", 1, 0 }));
    EXPECT_EQ (plain ("gain"), 2.0f);
    platform().step (-1);
    EXPECT_EQ (identity(), (Identity { "Twin.SOLVANE", 1, 0 }));
    EXPECT_EQ (plain ("gain"), 7.0f);

    platform().loadInit();
    ASSERT_TRUE (platform().saveToFile (upper));
    // Saving to a file in the presets folder sets the identity, here from Init.
    EXPECT_EQ (identity(), (Identity { "Twin.SOLVANE", 1, 0 }));
    EXPECT_EQ (lower.loadFileAsString(), lowerText);
    // Each preset appears once, latest first.
    EXPECT_EQ (vandrel::recentPresetList(), juce::StringArray ({ "U:Twin.SOLVANE", "U:Twin" }));
}

TEST_F (Presets, RenamingMovesTheIdentityAndTheSlotsAlong)
{
    writeUserPreset ("Warm", 8.0);
    platform().loadUserPreset ("Warm");
    // Switching to B and back gives slot B a copy it can later be checked against.
    platform().selectSlot (1);
    platform().selectSlot (0);
    ASSERT_EQ (identity(), (Identity { "Warm", 1, 0 }));

    ASSERT_TRUE (platform().renamePreset ("Warm", "Hot"));
    EXPECT_EQ (identity(), (Identity { "Hot", 1, 0 }));
    platform().selectSlot (1);
    // Slot B keeps the new name too, not the old one.
    EXPECT_EQ (identity(), (Identity { "Hot", 1, 1 })) << "slot B follows the rename";

    EXPECT_FALSE (platform().renamePreset ("Missing", "Other"));
    // A failed rename returns false and leaves identity and slot as they were.
    EXPECT_EQ (identity(), (Identity { "Hot", 1, 1 }));
}

TEST_F (Presets, DeletingTheCurrentPresetKeepsItsSoundAsAFilePreset)
{
    writeUserPreset ("Warm", 8.0);
    platform().loadUserPreset ("Warm");

    ASSERT_TRUE (platform().deletePreset ("Warm"));
    // The identity's kind drops from 1 to 2, while the name and the loaded values stay.
    EXPECT_EQ (identity(), (Identity { "Warm", 2, 0 }));
    EXPECT_EQ (plain ("gain"), 8.0f);
    EXPECT_FALSE (vandrel::presetFileFor ("Warm").existsAsFile());
    // A second delete finds no file and returns false.
    EXPECT_FALSE (platform().deletePreset ("Warm"));
}

TEST_F (Presets, MetadataAndTheCapturedPresetForADialog)
{
    auto captured = platform().captureCurrent();
    // From the initial Init the capture offers this default name and the "User" category.
    EXPECT_EQ (captured.name, "My preset");
    EXPECT_EQ (captured.meta.category, "User");

    platform().loadFactoryPreset ("Kick Thump");
    captured = platform().captureCurrent();
    EXPECT_EQ (captured.name, "Kick Thump");
    EXPECT_EQ (captured.meta.category, "Drums");
    EXPECT_FALSE (captured.meta.tags.isEmpty());
    EXPECT_EQ ((double) captured.values["gain"], 7.0);
    // Only preset parameters are captured; os is a session setting.
    EXPECT_FALSE (captured.values.contains ("os")) << "session settings are no part of a preset";

    ASSERT_EQ (platform().savePreset ("Mine", captured.meta, false), 0);
    vandrel::PresetMeta edited;
    edited.category = "Bass";
    edited.tags = { "#Deep", "deep", "warm" };
    edited.description = "Low";
    EXPECT_TRUE (platform().editPresetMeta ("Mine", edited));
    captured = platform().captureCurrent();
    EXPECT_EQ (captured.meta.category, "Bass");
    // The test expects "#Deep" to fold into "deep", leaving one entry before "warm".
    EXPECT_EQ (captured.meta.tags, juce::StringArray ({ "deep", "warm" }));
    EXPECT_EQ (captured.meta.description, "Low");
    EXPECT_FALSE (platform().editPresetMeta ("Missing", edited));
}

TEST_F (Presets, SlotKeysAndTheirCopyLabel)
{
    EXPECT_EQ (platform().copyLabel(), juce::String (juce::CharPointer_UTF8 ("A \xe2\x86\x92 B")));

    // The first switch to B copies A.
    setPlain ("gain", 7.0f);
    // The first switch to B copies A, so B starts with gain 7.
    platform().selectSlot (1);
    EXPECT_EQ (platform().currentSlot(), 1);
    EXPECT_EQ (plain ("gain"), 7.0f);
    EXPECT_EQ (platform().copyLabel(), juce::String (juce::CharPointer_UTF8 ("B \xe2\x86\x92 A")));

    // B changes; copying B to A makes them equal again.
    setPlain ("gain", 2.0f);
    // B's gain of 2 goes into A, so both slots match.
    platform().copySlotToOther();
    platform().selectSlot (0);
    EXPECT_EQ (plain ("gain"), 2.0f);

    setPlain ("gain", 5.0f);
    platform().selectSlot (1);
    // After the copy the slots keep separate values: B still has 2 while A was moved to 5.
    EXPECT_EQ (plain ("gain"), 2.0f);
    platform().selectSlot (0);
    EXPECT_EQ (plain ("gain"), 5.0f);
    EXPECT_EQ (undoSteps()[0], "A/B: A");

    // Out of range clamps; the active slot is no change.
    platform().selectSlot (-3);
    EXPECT_EQ (undoSteps()[0], "A/B: A");
}

TEST_F (Presets, HostProgramsAreTheFactoryListAndNeverTouchTheRecentList)
{
    // 19 programs, indexes 0 to 18; index 19 has an empty name.
    EXPECT_EQ (processor->getNumPrograms(), 19);
    EXPECT_EQ (processor->getProgramName (0), "Init");
    // Program names take the form category, a dash, then the preset name.
    EXPECT_EQ (processor->getProgramName (5), "Drums - Snare Crunch");
    EXPECT_TRUE (processor->getProgramName (19).isEmpty());

    setPlain ("gain", 9.0f);

    // Out-of-range indexes load nothing, even after a timer tick.
    for (const auto index : { -1, 19, 1000 })
    {
        processor->setCurrentProgram (index);
        platform().timerCallback();
        EXPECT_EQ (plain ("gain"), 9.0f) << index;
    }

    // Called on the test's own thread, the load shows with no timer tick and makes an undo step
    // named after the preset.
    processor->setCurrentProgram (5);
    EXPECT_EQ (identity(), (Identity { "Snare Crunch", 0, 0 }));
    EXPECT_EQ (processor->getCurrentProgram(), 5);
    EXPECT_EQ (plain ("gain"), 8.0f);
    EXPECT_EQ (undoSteps()[0], "Preset: Snare Crunch");

    // The current program again does not reload it.
    setPlain ("gain", 1.0f);
    // Choosing the current program again does not reload it, so the gain of 1 survives.
    processor->setCurrentProgram (5);
    EXPECT_EQ (plain ("gain"), 1.0f);
    EXPECT_TRUE (vandrel::recentPresetList().isEmpty());
}

TEST_F (Presets, AProgramChangeFromAnotherThreadLoadsOnTheMessageThread)
{
    // On another thread the change is only queued; it loads at the next timer tick.
    std::thread ([this] { processor->setCurrentProgram (4); }).join();
    EXPECT_EQ (platform().currentName(), "Init") << "nothing loads on the host's thread";

    platform().timerCallback();
    EXPECT_EQ (identity(), (Identity { "Kick Thump", 0, 0 }));
    EXPECT_EQ (processor->getCurrentProgram(), 4);

    // A restore drops a program change that has not loaded yet.
    std::thread ([this] { processor->setCurrentProgram (1); }).join();
    // The restore drops the queued change to program 1, so the tick loads nothing.
    ASSERT_TRUE (restore (state()));
    platform().timerCallback();
    EXPECT_EQ (platform().currentName(), "Kick Thump");
}

TEST_F (Presets, AProgramChangeOnTheAudioThreadNeitherLocksNorAllocates)
{
    // Start at -1 rather than 0, so a zero can come only from the counter.
    long allocations = -1, locks = -1;

    std::thread ([&]
    {
        const RealtimeCounter counter;
        processor->setCurrentProgram (3);
        allocations = counter.allocations();
        locks = counter.locks();
    }).join();

    SOLVANE_EXPECT_REALTIME_SAFE (allocations, locks);

    // The queued program 3 loads at the tick.
    platform().timerCallback();
    EXPECT_EQ (platform().currentName(), "Rap Grit");
}

TEST_F (Presets, PresetChangesWhileAudioRunsWaitForTheFade)
{
    writeUserPreset ("Warm", 8.0);
    // One block has run, so from now on preset changes wait for the fade instead of applying at
    // once.
    runBlock();

    platform().loadUserPreset ("Warm");
    EXPECT_TRUE (platform().isSwitchPending());
    // runUntil alternates blocks and timer ticks for at most 200 rounds until the switch is done.
    ASSERT_TRUE (runUntil ([this] { return ! platform().isSwitchPending(); }));
    EXPECT_EQ (identity(), (Identity { "Warm", 1, 0 }));

    // A step reads the list when it runs, after the queued load.
    platform().loadInit();
    // Queued behind Init, the step is resolved when it runs, so it lands on Vocal Glow, the entry
    // after Init.
    platform().step (1);
    EXPECT_EQ (platform().swapFade.target.load(), 2);
    ASSERT_TRUE (runUntil ([this] { return ! platform().isSwitchPending(); }));
    EXPECT_EQ (platform().currentName(), "Vocal Glow");

    // A store operation runs what is queued first.
    platform().loadFactoryPreset ("Kick Thump");
    ASSERT_TRUE (platform().isSwitchPending());
    // Saving first runs the queued load, so the stored gain is Kick Thump's 7.
    EXPECT_EQ (platform().savePreset ("Kicks", {}, false), 0);
    EXPECT_FALSE (platform().isSwitchPending());
    EXPECT_EQ ((double) vandrel::readPresetFile (vandrel::presetFileFor ("Kicks"))->values["gain"], 7.0);
}
} // namespace solvane::test
