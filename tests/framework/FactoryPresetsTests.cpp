/*
 * Checks the factory preset data from three sides: the host program list a SolvaneProcessor
 * exposes, the raw preset table and the ordered list built from it, and what loading a program
 * does to the parameters. Program 0 is Init, and programs 1 to 18 follow the table rows in order,
 * so table row i is program i + 1. The table test checks every row against the processor's own
 * parameter tree. A row that names an unknown parameter, or a value the parameter cannot hold,
 * fails here.
 */
#include "framework/FactoryPresets.h"
#include "framework/PresetValues.h"
#include "processor/SolvaneProcessor.h"

#include "JucePrinters.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace vandrel;

TEST (FactoryPresets, NineteenHostProgramsByName)
{
    SolvaneProcessor processor;

    ASSERT_EQ (processor.getNumPrograms(), 19);
    EXPECT_EQ (processor.getProgramName (0), "Init");
    EXPECT_EQ (processor.getProgramName (1), "Vocals - Vocal Glow");
    EXPECT_EQ (processor.getProgramName (5), "Drums - Snare Crunch");
    EXPECT_EQ (processor.getProgramName (18), "Creative - Old Tape Desk");
    // Index 19 is one past the last program and yields an empty name rather than failing.
    EXPECT_EQ (processor.getProgramName (19), "");

    EXPECT_EQ (factoryPresetIndex ("Init"), 0);
    // Lookup uses program numbering with Init at 0, so this is table row 16.
    EXPECT_EQ (factoryPresetIndex ("Lo-Fi Radio"), 17);
    // Names are matched case-sensitively, and a miss returns -1.
    EXPECT_EQ (factoryPresetIndex ("lo-fi radio"), -1);
}

TEST (FactoryPresets, TableDataIsConsistent)
{
    // The processor is built only to look up each row's parameters by ID.
    SolvaneProcessor processor;
    const auto& table = factoryPresetTable();
    ASSERT_EQ (table.size(), 18u);

    // Seeding the set with Init makes a table row that reuses that name fail as a duplicate.
    std::set<juce::String> names { "Init" };
    std::map<juce::String, int> perCategory;

    for (const auto& entry : table)
    {
        SCOPED_TRACE (entry.name);
        EXPECT_TRUE (names.insert (entry.name).second) << "name used twice";
        EXPECT_TRUE (factoryCategories().contains (entry.category));
        ++perCategory[entry.category];
        EXPECT_TRUE (entry.description.isNotEmpty());
        EXPECT_FALSE (entry.tags.isEmpty());

        // Tags must be non-empty, lower case and free of spaces.
        for (const auto& tag : entry.tags)
            EXPECT_TRUE (tag.isNotEmpty() && tag == tag.toLowerCase() && ! tag.containsChar (' ')) << tag;

        // The set is fresh for each row, so an ID may appear in several rows but only once within
        // a row.
        std::set<std::string> ids;

        for (const auto& [id, value] : entry.values)
        {
            SCOPED_TRACE (id);
            EXPECT_TRUE (ids.insert (id).second) << "parameter named twice";
            auto* parameter = processor.parameters.getParameter (id);
            // ASSERT stops at the first unknown ID, because the lines below dereference the
            // parameter.
            ASSERT_NE (parameter, nullptr);
            // A row may set only parameters that presets own, and a program change leaves the
            // others alone, as the last test checks for os.
            EXPECT_TRUE (isPresetParameter (*parameter));

            const auto& range = parameter->getNormalisableRange();
            EXPECT_GE (value, range.start);
            EXPECT_LE (value, range.end);
            // Round-tripping through the 0-to-1 form catches values the range cannot hold exactly,
            // such as a value between the steps of a stepped range, which would snap to a
            // neighbouring step.
            EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->convertTo0to1 (value)), value)
                << "not a legal value of the parameter";
        }
    }

    // The counts add up to the 18 rows, so every row falls in one of these six categories.
    const std::map<juce::String, int> expected { { "Vocals", 3 }, { "Drums", 4 }, { "Bass", 2 },
                                                 { "Instruments", 3 }, { "Mix Bus", 3 }, { "Creative", 3 } };
    EXPECT_EQ (perCategory, expected);

    // Row 7 is program 8, and its tags keep the order they are written in.
    EXPECT_EQ (factoryPresetTable()[7].tags, juce::StringArray ({ "bass", "di", "iron", "growl", "weight" }));
}

TEST (FactoryPresets, OrderedListAndQuickStartPicks)
{
    const auto& presets = factoryPresets();
    ASSERT_EQ (presets.size(), 19u);
    EXPECT_EQ (presets[0].category, "Init");
    // Init carries no values, so loading it relies on every preset parameter returning to its
    // default.
    EXPECT_TRUE (presets[0].values.empty());
    EXPECT_EQ (presets[0].tags, juce::StringArray ({ "default", "init" }));

    // After Init, the ordered list repeats the table rows in the same order.
    for (size_t i = 1; i < presets.size(); ++i)
        EXPECT_EQ (presets[i].name, factoryPresetTable()[i - 1].name);

    const auto& picks = quickStartPicks();
    ASSERT_EQ (picks.size(), 6u);
    const char* titles[] { "VOCAL GLOW", "KICK THUMP", "BASS DI IRON", "GUITAR AMP PUSH", "MIX BUS HEAT", "LO-FI RADIO" };

    // Pick i must come from factoryCategories()[i], so there is one pick per category and the
    // category list begins with these six categories in this order.
    for (size_t i = 0; i < picks.size(); ++i)
    {
        EXPECT_EQ (picks[i].title, titles[i]);
        const auto index = factoryPresetIndex (picks[i].name);
        // Greater than zero means a missing name (-1) fails here, and Init can never be a pick.
        ASSERT_GT (index, 0);
        EXPECT_EQ (presets[(size_t) index].category, factoryCategories()[(int) i]) << "one pick per category, in order";
        // A pick shows its preset's description unchanged.
        EXPECT_EQ (picks[i].description, presets[(size_t) index].description);
    }

    // The tag list gathers the tags of all presets, Init's included, sorted ignoring case and free
    // of exact duplicates.
    const auto tags = factoryTags();
    EXPECT_TRUE (tags.contains ("init") && tags.contains ("default") && tags.contains ("lofi"));
    auto sorted = tags;
    sorted.sort (true);
    EXPECT_EQ (tags, sorted);
    auto unique = tags;
    unique.removeDuplicates (false);
    EXPECT_EQ (tags.size(), unique.size());

    // presets[5] is table row 4; its value set holds five parameters with voice first.
    const auto values = factoryValueSet (presets[5]);
    ASSERT_EQ (values.size(), 5);
    EXPECT_EQ (values.getName (0).toString(), "voice");
    // Values stay in plain units, so mix reads 60 rather than a 0-to-1 fraction.
    EXPECT_DOUBLE_EQ ((double) values["mix"], 60.0);
}

TEST (FactoryPresets, ProgramsLoadTheirValuesAndDefaultsForTheRest)
{
    SolvaneProcessor processor;
    // Move two parameters off their defaults so the program change has something to undo: noise is
    // a preset parameter absent from the Vocal Glow row, while os is no preset parameter at all.
    processor.setParameterValue ("noise", 7.0f);
    processor.setParameterValue ("os", 2.0f);

    processor.setCurrentProgram (1); // Vocal Glow
    EXPECT_EQ (processor.getCurrentProgram(), 1);
    EXPECT_EQ (processor.choiceIndex ("gain"), 6);
    EXPECT_EQ (processor.choiceIndex ("hpf"), 2);
    EXPECT_FLOAT_EQ (processor.rawValue ("highGain"), 3.0f);
    EXPECT_FLOAT_EQ (processor.rawValue ("noise"), 0.0f) << "not in the row: default";
    EXPECT_EQ (processor.choiceIndex ("os"), 2) << "oversampling is no preset parameter";

    // Init has no values, so every preset parameter returns to its default, and none counts as
    // changed against an empty value set.
    processor.setCurrentProgram (0); // Init
    EXPECT_EQ (countChangedParameters (processor.parameters, {}), 0);
}
