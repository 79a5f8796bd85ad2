/*
 * Checks how buildPresetCatalogue merges the factory presets and the user preset files in the
 * presets folder into one list of entries. Each entry carries a user flag, an index, a name, a
 * quick index, its metadata and the full set of preset parameter values. The fixture resets the
 * settings, deletes their folder and recreates the presets folder before every test, so each test
 * sees only the files it places. Hiding factory presets goes through the settings-backed calls
 * setPresetHidden and setShowHiddenPresets.
 */
#include "framework/FactoryPresets.h"
#include "framework/PresetCatalogue.h"
#include "framework/PresetLists.h"
#include "framework/PresetStore.h"
#include "framework/Settings.h"
#include "processor/SolvaneProcessor.h"

#include "JucePrinters.h"

#include <gtest/gtest.h>

using namespace vandrel;

namespace
{
class Catalogue : public testing::Test
{
protected:
    void SetUp() override
    {
        // Settings are reset and their folder deleted before the presets folder is made, so
        // hidden-preset lists and user files from an earlier test cannot change the counts below.
        tarn::settings::setSettingsOverride ({});
        tarn::settings::settingsFolder().deleteRecursively();
        presetsFolder().createDirectory();
    }

    static void place (const char* fileName, const juce::String& xml)
    {
        // Writes with "\n" line ends and no byte-order mark. The file name decides list order and
        // the shown name, not any presetName stored inside.
        presetsFolder().getChildFile (fileName).replaceWithText (xml, false, false, "\n");
    }

    SolvaneProcessor processor;
};
} // namespace

TEST_F (Catalogue, FactoryFirstThenUserFilesByFileName)
{
    place ("Warm.solvane", "<SOLVANEPRESET gain=\"2.0\" presetName=\"Hot\" presetCategory=\"Keys\" presetTags=\"a, b\"/>");
    place ("Broken.solvane", "<PROPERTIES/>");
    place ("Cold.solvane", "<SOLVANEPRESET/>");

    const auto entries = buildPresetCatalogue (processor.parameters);
    // 19 factory presets plus two readable user files. Broken.solvane has the wrong root and is
    // dropped, so three placed files give two entries.
    ASSERT_EQ (entries.size(), 21u);

    for (size_t i = 0; i < 19; ++i)
    {
        EXPECT_FALSE (entries[i].user);
        EXPECT_EQ (entries[i].index, (int) i);
        EXPECT_EQ (entries[i].name, factoryPresets()[i].name);
    }

    // quickIndex is -1 for a factory preset with no quick slot, as for the first entry.
    EXPECT_EQ (entries[0].quickIndex, -1);
    EXPECT_EQ (entries[1].quickIndex, 0);   // Vocal Glow
    EXPECT_EQ (entries[17].quickIndex, 5);  // Lo-Fi Radio

    // Broken.solvane is position 0 of the file list and is skipped: indices keep the gap.
    EXPECT_TRUE (entries[19].user);
    // Cold has no presetName attribute, so its name comes from the file name.
    EXPECT_EQ (entries[19].name, "Cold");
    EXPECT_EQ (entries[19].index, 1);
    EXPECT_EQ (entries[20].name, "Warm") << "listed by file name, not by the stored name";
    EXPECT_EQ (entries[20].index, 2);
    EXPECT_EQ (entries[20].category, "Keys");
    EXPECT_EQ (entries[20].tags, juce::StringArray ({ "a", "b" }));

    // Every preset parameter is there, missing ones at their defaults.
    EXPECT_EQ (entries[20].values.size(), 27);
    // The stored gain wins over the default. Voice and mix were never written and come back at
    // their defaults.
    EXPECT_FLOAT_EQ (entries[20].value ("gain", -1.0f), 2.0f);
    EXPECT_FLOAT_EQ (entries[20].value ("voice", -1.0f), 0.0f);
    EXPECT_FLOAT_EQ (entries[20].value ("mix", -1.0f), 100.0f);
    EXPECT_FLOAT_EQ (entries[20].value ("bypass", -1.0f), -1.0f) << "no preset parameter";
    EXPECT_FLOAT_EQ (entries[20].value ("", -1.0f), -1.0f);
}

TEST_F (Catalogue, HiddenFactoryPresets)
{
    // Hiding is keyed by factory preset name and kept in settings, so the next catalogue build
    // drops the entry: 19 becomes 18.
    setPresetHidden ("Rap Grit", true);

    auto entries = buildPresetCatalogue (processor.parameters);
    EXPECT_EQ (entries.size(), 18u);

    for (const auto& entry : entries)
        EXPECT_NE (entry.name, "Rap Grit");

    // With hidden presets shown, the entry returns at its factory position, and only it carries
    // the hidden flag.
    setShowHiddenPresets (true);
    entries = buildPresetCatalogue (processor.parameters);
    ASSERT_EQ (entries.size(), 19u);
    EXPECT_EQ (entries[3].name, "Rap Grit");
    EXPECT_TRUE (entries[3].hidden);
    EXPECT_FALSE (entries[2].hidden);
}

TEST_F (Catalogue, NonFiniteStoredValuesLoadAsDefaults)
{
    // 1e999 and -1e999 read as non-finite and fall back to the defaults of gain (4) and trim (0).
    // 250 lies outside mix's range and comes back as 100.
    place ("Odd.solvane", "<SOLVANEPRESET gain=\"1e999\" trim=\"-1e999\" mix=\"250\"/>");

    const auto entries = buildPresetCatalogue (processor.parameters);
    ASSERT_EQ (entries.size(), 20u);
    EXPECT_FLOAT_EQ (entries.back().value ("gain", -1.0f), 4.0f);
    EXPECT_FLOAT_EQ (entries.back().value ("trim", -1.0f), 0.0f);
    EXPECT_FLOAT_EQ (entries.back().value ("mix", -1.0f), 100.0f) << "clamped to the range";
}
