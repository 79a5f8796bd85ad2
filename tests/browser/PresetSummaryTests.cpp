/*
 * Checks that presetChipText turns a catalogue entry's parameter values into a one-line summary,
 * that the frequency and signed-number helpers format as expected, and that toBrowserItems builds
 * browser rows from the catalogue built for the processor's parameters. Expected texts go through
 * utf8 so that their separator bytes compare equal to the juce::String the code returns.
 */
#include "browser/PresetBrowserItem.h"
#include "browser/PresetSummary.h"
#include "framework/PresetCatalogue.h"
#include "framework/Settings.h"
#include "processor/SolvaneProcessor.h"

#include "JucePrinters.h"

#include <gtest/gtest.h>

namespace
{
// Builds an entry holding only the listed parameter ids, so every other parameter is absent and
// the cases below expect it to be left out of the summary.
vandrel::PresetCatalogueEntry entryWith (std::initializer_list<std::pair<const char*, double>> values)
{
    vandrel::PresetCatalogueEntry entry;

    for (const auto& [id, value] : values)
        entry.values.set (id, value);

    return entry;
}

// The expected texts hold non-ASCII separator bytes, so they are decoded as UTF-8 rather than
// compared as plain char strings.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}
} // namespace

TEST (PresetSummary, Examples)
{
    // Every summarised parameter is set away from its default here, so each part of the summary
    // appears exactly once in the expected text.
    const std::initializer_list<std::pair<const char*, double>> full {
        { "gain", 6 }, { "trim", 1.5 }, { "character", 2 }, { "tilt", -2 }, { "hpf", 2 }, { "lowGain", 3 },
        { "lowFreq", 1 }, { "midGain", -2.5 }, { "midFreq", 2 }, { "mix", 70 }, { "stereoMode", 2 },
        { "autoLevel", 2 }, { "noise", 3 }
    };

    // Uses the same values but sets eqIn to 0, so the expected text drops the LOW and MID parts
    // and keeps everything else.
    auto withoutEq = entryWith (full);
    withoutEq.values.set ("eqIn", 0.0);

    // Each case pairs an entry with its expected chip text. The cases near a default pin down
    // where rounding hides a part: trim 0.24 is left out but -0.3 shows, 2.996 shows as +3, mix
    // 99.5 is hidden while 99.4 shows MIX 99, and a NaN gain falls back to GAIN 20.
    const struct
    {
        vandrel::PresetCatalogueEntry entry;
        const char* text;
    } cases[] {
        { entryWith ({}), "GAIN 20" },
        { entryWith (full), "GAIN 30 \xc2\xb7 TRIM +1.5 \xc2\xb7 CHAR III \xc2\xb7 TILT -2 \xc2\xb7 HPF 80 \xc2\xb7 LOW 60 +3 "
                            "\xc2\xb7 MID 1.6k -2.5 \xc2\xb7 MIX 70 \xc2\xb7 SIDE \xc2\xb7 FOLLOW \xc2\xb7 NOISE 3" },
        { withoutEq, "GAIN 30 \xc2\xb7 TRIM +1.5 \xc2\xb7 CHAR III \xc2\xb7 TILT -2 \xc2\xb7 HPF 80 \xc2\xb7 MIX 70 "
                     "\xc2\xb7 SIDE \xc2\xb7 FOLLOW \xc2\xb7 NOISE 3" },
        { entryWith ({ { "trim", 0.24 } }), "GAIN 20" },
        { entryWith ({ { "trim", -0.3 } }), "GAIN 20 \xc2\xb7 TRIM -0.3" },
        { entryWith ({ { "trim", 2 } }), "GAIN 20 \xc2\xb7 TRIM +2" },
        { entryWith ({ { "trim", 2.004 } }), "GAIN 20 \xc2\xb7 TRIM +2" },
        { entryWith ({ { "trim", 2.996 } }), "GAIN 20 \xc2\xb7 TRIM +3" },
        { entryWith ({ { "trim", -1.995 } }), "GAIN 20 \xc2\xb7 TRIM -2" },
        { entryWith ({ { "character", 0 } }), "GAIN 20" },
        { entryWith ({ { "character", 1 } }), "GAIN 20 \xc2\xb7 CHAR II" },
        { entryWith ({ { "highGain", 0.04 } }), "GAIN 20" },
        { entryWith ({ { "highGain", (double) 0.05f }, { "highFreq", 0 } }), "GAIN 20 \xc2\xb7 HIGH 8k +0.1" },
        { entryWith ({ { "mix", 99.5 } }), "GAIN 20" },
        { entryWith ({ { "mix", 99.4 } }), "GAIN 20 \xc2\xb7 MIX 99" },
        { entryWith ({ { "mix", 50.5 } }), "GAIN 20 \xc2\xb7 MIX 50" },
        { entryWith ({ { "autoLevel", 1 } }), "GAIN 20" },
        { entryWith ({ { "autoLevel", 0 } }), "GAIN 20 \xc2\xb7 AUTO OFF" },
        { entryWith ({ { "stereoMode", 1 }, { "midGain", 1 } }), "GAIN 20 \xc2\xb7 MID 1.6k +1 \xc2\xb7 MID" },
        { entryWith ({ { "gain", 14 } }), "GAIN 50" },
        { entryWith ({ { "gain", -3 } }), "GAIN 0" },
        { entryWith ({ { "hpf", 9 } }), "GAIN 20 \xc2\xb7 HPF 300" },
        { entryWith ({ { "midFreq", 7 }, { "midGain", 1 } }), "GAIN 20 \xc2\xb7 MID 7.2k +1" },
        { entryWith ({ { "noise", 2.5 } }), "GAIN 20 \xc2\xb7 NOISE 2.5" },
        { entryWith ({ { "gain", std::numeric_limits<double>::quiet_NaN() } }), "GAIN 20" },
    };

    // On failure the expected text is streamed out, so the failing case can be identified.
    for (const auto& c : cases)
        EXPECT_EQ (tarn::presetChipText (c.entry), utf8 (c.text)) << c.text;
}

TEST (PresetSummary, NumberFormats)
{
    // Frequencies below a thousand print as plain numbers; above that they print in thousands with
    // a k, and a trailing .0 is dropped, as 12000 gives 12k.
    EXPECT_EQ (tarn::frequencyText (80), "80");
    EXPECT_EQ (tarn::frequencyText (1600), "1.6k");
    EXPECT_EQ (tarn::frequencyText (12000), "12k");
    // Signed values keep one decimal and always carry a sign, so 0.27 rounds to +0.3.
    EXPECT_EQ (tarn::signedValueText (0.27), "+0.3");
    EXPECT_EQ (tarn::signedValueText (-12), "-12");
}

TEST (PresetBrowserItems, RowsFromTheCatalogue)
{
    // Clearing the override and deleting the settings folder builds the catalogue from a clean
    // folder, so the row count does not depend on earlier runs.
    tarn::settings::setSettingsOverride ({});
    tarn::settings::settingsFolder().deleteRecursively();

    SolvaneProcessor processor;
    const auto items = tarn::toBrowserItems (vandrel::buildPresetCatalogue (processor.parameters));
    // ASSERT stops the test before the rows below are indexed if the count differs.
    ASSERT_EQ (items.size(), 19u);

    EXPECT_EQ (items[0].summary, "GAIN 20");
    EXPECT_EQ (items[0].voice, "TUBE");
    EXPECT_EQ (items[1].name, "Vocal Glow");
    EXPECT_EQ (items[1].summary, utf8 ("GAIN 30 \xc2\xb7 HPF 80 \xc2\xb7 HIGH 12k +3"));
    EXPECT_EQ (items[1].quickIndex, 0);
    EXPECT_EQ (items[5].voice, "HOT");
    EXPECT_EQ (items[8].voice, "IRON");
    EXPECT_EQ (items[17].summary, utf8 ("GAIN 40 \xc2\xb7 HPF 300 \xc2\xb7 MID 1.6k +8 \xc2\xb7 HIGH 8k -12 \xc2\xb7 NOISE 6"));
}
