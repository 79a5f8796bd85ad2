/*
 * Tests the user preset store: saving, renaming, deleting and updating the metadata of preset
 * files in the presets folder, and how these operations keep favourite and recent keys in step.
 * Every test first clears the folder override, the settings folder and the home trash. TearDown
 * clears the override again, so a test that redirects the presets folder cannot affect the next
 * one. Cases cover result codes, names that try to leave the folder, letter-case differences in
 * names and extensions, deletion into the trash, and listing order.
 */
#include "compat/Trash.h"
#include "framework/PresetLists.h"
#include "framework/PresetStore.h"
#include "framework/Settings.h"

#include "JucePrinters.h"

#include <gtest/gtest.h>

using namespace vandrel;

namespace
{
class PresetStore : public testing::Test
{
protected:
    void SetUp() override
    {
        // The override is cleared first, so deleting the settings folder also removes presets from
        // earlier tests, since the default presets folder lies inside it.
        setPresetsFolderOverride ({}, false);
        tarn::settings::setSettingsOverride ({});
        tarn::settings::settingsFolder().deleteRecursively();
        tarn::compat::homeTrashFolder().deleteRecursively();
    }

    void TearDown() override { setPresetsFolderOverride ({}, false); }

    // Saves with overwrite allowed and returns the file under the sanitised name the store
    // reports, with the lower-case extension.
    static juce::File save (const juce::String& name, double gain = 6.0)
    {
        PresetData preset;
        preset.name = name;
        preset.values.set ("gain", gain);
        const auto outcome = saveUserPreset (preset, true);
        EXPECT_EQ (outcome.result, saved) << name;
        return presetsFolder().getChildFile (outcome.savedName + ".solvane");
    }

    // A file beside the Presets folder that no preset name may ever reach.
    static juce::File outsider()
    {
        // Lies in the settings folder, the parent of the presets folder, which a name containing
        // .. would reach.
        const auto file = tarn::settings::settingsFolder().getChildFile ("x.solvane");
        file.replaceWithText ("<SOLVANEPRESET presetName=\"x\"/>", false, false, "\n");
        return file;
    }
};
} // namespace

TEST_F (PresetStore, SaveResultCodes)
{
    PresetData preset;
    preset.name = "  Vocal.. ";
    preset.values.set ("gain", 6.0);

    // A first save of a new name succeeds without overwrite. The reported and stored name is the
    // sanitised one.
    const auto first = saveUserPreset (preset, false);
    EXPECT_EQ (first.result, saved);
    EXPECT_EQ (first.savedName, "Vocal");
    const auto file = presetsFolder().getChildFile ("Vocal.solvane");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (readPresetFile (file)->name, "Vocal");

    const auto before = file.loadFileAsString();
    preset.values.set ("gain", 2.0);
    // Without overwrite, an existing name gives nameExists and the file keeps its old bytes. With
    // overwrite, the new gain replaces it.
    EXPECT_EQ (saveUserPreset (preset, false).result, nameExists);
    EXPECT_EQ (file.loadFileAsString(), before) << "not overwritten";
    EXPECT_EQ (saveUserPreset (preset, true).result, saved);
    EXPECT_DOUBLE_EQ ((double) readPresetFile (file)->values["gain"], 2.0);

    preset.name = "...";
    // A name that sanitises to nothing gives nameEmpty, even with overwrite allowed.
    EXPECT_EQ (saveUserPreset (preset, true).result, nameEmpty);

    // A plain file where the folder belongs: nothing can be written.
    setPresetsFolderOverride (tarn::settings::settingsFolder().getChildFile ("blocked"), true);
    // A plain file in place of the folder makes the write fail with cannotWrite.
    presetsFolder().replaceWithText ("not a folder");
    preset.name = "Other";
    EXPECT_EQ (saveUserPreset (preset, true).result, cannotWrite);
}

TEST_F (PresetStore, NamesNeverReachOutsideThePresetsFolder)
{
    const auto outside = outsider();
    const auto contents = outside.loadFileAsString();
    save ("Keep");

    // Used as existing names, these relative, absolute and backslash paths and dot names must map
    // to no file or to a file directly in the presets folder. Rename, delete and metadata update
    // must all refuse them.
    for (const auto* name : { "../x", "/tmp/x", "a/../../x", "..", ".", "", "..\\x" })
    {
        SCOPED_TRACE (name);
        const auto file = presetFileFor (name);
        EXPECT_TRUE (file == juce::File() || file.getParentDirectory() == presetsFolder());
        EXPECT_EQ (renameUserPreset (name, "Stolen"), "");
        EXPECT_FALSE (deleteUserPreset (name));
        EXPECT_FALSE (updatePresetMeta (name, {}));

        // As a new name it is sanitised into a name inside the folder.
        const auto renamed = renameUserPreset ("Keep", name);

        // An empty result means the rename was refused. Otherwise the path was sanitised into a
        // valid name inside the folder, and the preset is renamed back to Keep for the next case.
        if (renamed.isNotEmpty())
        {
            EXPECT_EQ (presetFileFor (renamed).getParentDirectory(), presetsFolder());
            EXPECT_EQ (renameUserPreset (renamed, "Keep"), "Keep");
        }
    }

    // The file outside is unchanged, and no rename reached the settings folder.
    EXPECT_EQ (outside.loadFileAsString(), contents);
    EXPECT_FALSE (tarn::settings::settingsFolder().getChildFile ("Stolen.solvane").exists());
}

TEST_F (PresetStore, RenameCases)
{
    const auto favourites = [] { return favouritePresetList(); };

    save ("Warm");
    setFavourites ({ "F:Vocal Glow", "U:Warm" });
    pushRecentPreset (true, "Warm");
    pushRecentPreset (false, "Vocal Glow");

    // Same name (also after sanitising): nothing changes, list entries stay.
    EXPECT_EQ (renameUserPreset ("Warm", "Warm"), "Warm");
    EXPECT_EQ (renameUserPreset ("Warm", " Warm.. "), "Warm");
    EXPECT_EQ (favourites(), juce::StringArray ({ "F:Vocal Glow", "U:Warm" }));
    EXPECT_EQ (recentPresetList(), juce::StringArray ({ "F:Vocal Glow", "U:Warm" }));

    // A real rename moves the file and its keys.
    EXPECT_EQ (renameUserPreset ("Warm", "Hot/Cold"), "HotCold");
    EXPECT_FALSE (presetsFolder().getChildFile ("Warm.solvane").exists());
    EXPECT_EQ (readPresetFile (presetsFolder().getChildFile ("HotCold.solvane"))->name, "HotCold");
    EXPECT_EQ (favourites(), juce::StringArray ({ "F:Vocal Glow", "U:HotCold" }));
    EXPECT_EQ (recentPresetList(), juce::StringArray ({ "F:Vocal Glow", "U:HotCold" }));

    // A change of letter case only.
    save ("vocal");
    // A rename that only changes letter case succeeds and leaves only the new file.
    EXPECT_EQ (renameUserPreset ("vocal", "Vocal"), "Vocal");
    EXPECT_TRUE (presetsFolder().getChildFile ("Vocal.solvane").existsAsFile());
    EXPECT_FALSE (presetsFolder().getChildFile ("vocal.solvane").exists());

    // Two files that differ only in case are two presets here: neither replaces the other.
    const auto lower = save ("vocal", 2.0);
    const auto upper = presetsFolder().getChildFile ("Vocal.solvane");
    const auto upperBefore = upper.loadFileAsString();
    EXPECT_EQ (renameUserPreset ("vocal", "Vocal"), "");
    EXPECT_EQ (upper.loadFileAsString(), upperBefore);
    EXPECT_DOUBLE_EQ ((double) readPresetFile (lower)->values["gain"], 2.0);

    // Onto another existing preset, from a missing preset, to an empty name; each is told
    // apart for the message the user sees.
    EXPECT_EQ (renameUserPreset ("vocal", "HotCold"), "");
    EXPECT_EQ (renameUserPreset ("Missing", "New"), "");
    EXPECT_EQ (renameUserPreset ("vocal", "LPT1"), "");
    EXPECT_TRUE (lower.existsAsFile());
    // renameProblem names the reason for each refusal. Taken, missing and empty names each have
    // their own code, and a free name or the preset's own name gives none.
    EXPECT_EQ (renameProblem ("vocal", "HotCold"), RenameProblem::nameTaken);
    EXPECT_EQ (renameProblem ("Missing", "New"), RenameProblem::presetMissing);
    EXPECT_EQ (renameProblem ("vocal", "LPT1"), RenameProblem::nameEmpty);
    EXPECT_EQ (renameProblem ("vocal", "Free"), RenameProblem::none);
    EXPECT_EQ (renameProblem ("vocal", "vocal"), RenameProblem::none);
}

TEST_F (PresetStore, DeleteGoesToTheTrashAndLeavesFactoryKeys)
{
    // A user preset shares a factory preset's name, and only the U: keys belong to it.
    const auto file = save ("Vocal Glow");
    setFavourites ({ "U:Vocal Glow", "F:Vocal Glow" });
    pushRecentPreset (true, "Vocal Glow");

    // Deleting moves the file, with its .trashinfo record, into the home trash. It removes the
    // user keys from favourites and recent, while F:Vocal Glow stays.
    ASSERT_TRUE (deleteUserPreset ("Vocal Glow"));
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (tarn::compat::homeTrashFolder().getChildFile ("files/Vocal Glow.solvane").existsAsFile());
    EXPECT_TRUE (tarn::compat::homeTrashFolder().getChildFile ("info/Vocal Glow.solvane.trashinfo").existsAsFile());
    EXPECT_EQ (favouritePresetList(), juce::StringArray ({ "F:Vocal Glow" }));
    EXPECT_TRUE (recentPresetList().isEmpty());

    // A second delete of the same name and a delete of an empty name both return false.
    EXPECT_FALSE (deleteUserPreset ("Vocal Glow"));
    EXPECT_FALSE (deleteUserPreset (""));

    // An overridden folder skips the trash.
    setPresetsFolderOverride (tarn::settings::settingsFolder().getChildFile ("elsewhere"), true);
    const auto other = save ("Other");
    ASSERT_TRUE (deleteUserPreset ("Other"));
    EXPECT_FALSE (other.exists());
    // The file is deleted outright, and no copy appears in the trash.
    EXPECT_FALSE (tarn::compat::homeTrashFolder().getChildFile ("files/Other.solvane").exists());
}

TEST_F (PresetStore, UpperCaseExtensionIsStillAPreset)
{
    presetsFolder().createDirectory();
    // The extension match ignores case, so this file is listed, read and found from the plain name
    // Loud.
    const auto loud = presetsFolder().getChildFile ("Loud.SOLVANE");
    loud.replaceWithText ("<SOLVANEPRESET gain=\"8.0\"/>", false, false, "\n");

    const auto files = listUserPresetFiles();
    ASSERT_EQ (files.size(), 1);
    EXPECT_EQ (files[0], loud);
    EXPECT_TRUE (isUserPresetFile (loud));
    EXPECT_EQ (presetFileFor ("Loud"), loud);
    EXPECT_DOUBLE_EQ ((double) readPresetFile (presetFileFor ("Loud"))->values["gain"], 8.0);

    PresetData preset;
    preset.name = "Loud";
    EXPECT_EQ (saveUserPreset (preset, false).result, nameExists) << "the same preset, whatever the extension";

    // The metadata update parses the tag text and rewrites category and description, while values
    // and name are kept.
    EXPECT_TRUE (updatePresetMeta ("Loud", { "Drums", { "#Big; big" }, "desc" }));
    const auto updated = readPresetFile (loud);
    EXPECT_EQ (updated->meta.tags, juce::StringArray ({ "big" }));
    EXPECT_EQ (updated->meta.category, "Drums");
    EXPECT_DOUBLE_EQ ((double) updated->values["gain"], 8.0);
    EXPECT_EQ (updated->name, "Loud");

    EXPECT_EQ (renameUserPreset ("Loud", "Louder"), "Louder");
    EXPECT_TRUE (deleteUserPreset ("Louder"));
    EXPECT_TRUE (listUserPresetFiles().isEmpty());
}

// Two files that differ only in the letter case of the extension (made by hand) are two
// presets, each with a name, a key and a file of its own: ".solvane" keeps the plain name
// that stored keys already use, the other goes by its whole file name.
TEST_F (PresetStore, CaseTwinsEachGoByANameOfTheirOwn)
{
    presetsFolder().createDirectory();
    const auto place = [] (const char* fileName, const char* gain)
    {
        const auto file = presetsFolder().getChildFile (fileName);
        file.replaceWithText ("<SOLVANEPRESET gain=\"" + juce::String (gain) + "\"/>", false, false, "\n");
        return file;
    };
    const auto lower = place ("Twin.solvane", "2.0");
    const auto upper = place ("Twin.SOLVANE", "8.0");
    const auto solo = place ("Solo.SOLVANE", "5.0");

    const auto files = listUserPresetFiles();
    // Solo is listed first, then the capital-extension twin before the lower-case one.
    EXPECT_EQ (files, juce::Array<juce::File> ({ solo, upper, lower }));
    // The .solvane twin keeps the plain name Twin, so the other goes by its whole file name. Solo
    // has no twin and stays Solo.
    EXPECT_EQ (userPresetNames (files), juce::StringArray ({ "Solo", "Twin.SOLVANE", "Twin" }));
    EXPECT_EQ (presetFileFor ("Twin"), lower);
    EXPECT_EQ (presetFileFor ("Twin.SOLVANE"), upper);
    EXPECT_EQ (presetFileFor ("Solo"), solo) << "a lone capital extension keeps the plain name";
    EXPECT_EQ (userPresetName (upper), "Twin.SOLVANE");
    // A file outside the presets folder has no user preset name.
    EXPECT_EQ (userPresetName (tarn::settings::settingsFolder().getChildFile ("x.solvane")), "");

    // Each name acts on its own file.
    const auto lowerText = lower.loadFileAsString();
    // Updating the capital twin's metadata changes only its own file.
    EXPECT_TRUE (updatePresetMeta ("Twin.SOLVANE", { "Drums", {}, {} }));
    EXPECT_EQ (readPresetFile (upper)->meta.category, "Drums");
    EXPECT_EQ (lower.loadFileAsString(), lowerText);

    PresetData preset;
    preset.name = "Twin.SOLVANE";
    EXPECT_EQ (saveUserPreset (preset, false).result, nameExists);
    // Twin.SOLVANE counts as a taken name for both save and rename.
    EXPECT_EQ (renameProblem ("Twin.SOLVANE", "Twin"), RenameProblem::nameTaken);

    // When one twin goes, the other takes the plain name and its list entries follow.
    setFavourites ({ "U:Twin", "U:Twin.SOLVANE" });
    pushRecentPreset (true, "Twin.SOLVANE");
    // Once Twin.solvane is renamed away, the capital file takes the plain name Twin. U:Twin in
    // favourites follows the rename to U:Other, and U:Twin.SOLVANE in both lists becomes U:Twin.
    EXPECT_EQ (renameUserPreset ("Twin", "Other"), "Other");
    EXPECT_DOUBLE_EQ ((double) readPresetFile (presetFileFor ("Other"))->values["gain"], 2.0);
    EXPECT_EQ (presetFileFor ("Twin"), upper);
    EXPECT_EQ (favouritePresetList(), juce::StringArray ({ "U:Other", "U:Twin" }));
    EXPECT_EQ (recentPresetList(), juce::StringArray ({ "U:Twin" }));

    // A new Twin.solvane takes the plain name back. Deleting it leaves the capital file answering
    // to Twin again, and the two favourites collapse to a single U:Twin.
    place ("Twin.solvane", "3.0");
    setFavourites ({ "U:Twin", "U:Twin.SOLVANE" });
    ASSERT_TRUE (deleteUserPreset ("Twin"));
    EXPECT_TRUE (upper.existsAsFile());
    EXPECT_EQ (favouritePresetList(), juce::StringArray ({ "U:Twin" }));
    EXPECT_EQ (presetFileFor ("Twin"), upper);

    // A whole file name that is already another file's plain name would make one name for
    // two files: that twin is not offered.
    place ("Twin.solvane", "3.0");
    // Twin.SOLVANE.solvane has the plain name Twin.SOLVANE, which is also the capital twin's whole
    // file name. So the capital twin gets an empty name, and the longer file owns Twin.SOLVANE.
    const auto longer = place ("Twin.SOLVANE.solvane", "4.0");
    EXPECT_EQ (userPresetNames (listUserPresetFiles()),
               juce::StringArray ({ "Other", "Solo", "", "Twin", "Twin.SOLVANE" }));
    EXPECT_EQ (presetFileFor ("Twin.SOLVANE"), longer);
    EXPECT_EQ (userPresetName (upper), "");
}

TEST_F (PresetStore, ListingOrderAndWhatCounts)
{
    presetsFolder().createDirectory();

    // Placed here are names differing in case and number, a non-preset extension, a bare extension
    // with no name, and below a folder with the extension. Only the three named regular files
    // count.
    for (const auto* name : { "preset 10.solvane", "Preset 2.solvane", "alpha.solvane", "notes.txt", ".solvane" })
        presetsFolder().getChildFile (name).replaceWithText ("<SOLVANEPRESET/>");

    presetsFolder().getChildFile ("folder.solvane").createDirectory();

    juce::StringArray names;

    for (const auto& file : listUserPresetFiles())
        names.add (file.getFileName());

    // Order ignores letter case and compares numbers by value, so Preset 2 precedes preset 10.
    EXPECT_EQ (names, juce::StringArray ({ "alpha.solvane", "Preset 2.solvane", "preset 10.solvane" }));
    EXPECT_FALSE (isUserPresetFile (tarn::settings::settingsFolder().getChildFile ("x.solvane")));
}
