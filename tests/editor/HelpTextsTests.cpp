/*
 * Checks the editor's help lines: each parameter in host order has an upper-case label, the
 * separator and a non-empty text, a few lines match exactly, lookup matches ids exactly, and
 * joinHelpText puts the separator between its two parts, treating null as empty.
 */
#include <editor/HelpTexts.h>
#include <processor/ParameterIds.h>

#include <gtest/gtest.h>

namespace
{
// Built once, so every test splits and builds lines with the same separator that joinHelpText
// places between label and text.
const juce::String separator = juce::String::fromUTF8 (" \xc2\xb7 ");

TEST (HelpTexts, EveryParameterHasALabelAndAnExplanation)
{
    for (const auto* id : solvane::ids::hostOrder)
    {
        const auto line = vandrel::ui::controlHelpText (id);
        // Both splits exclude the separator and keep case. A line without the separator gives the
        // whole line as label and an empty text, so the checks below fail on it.
        const auto label = line.upToFirstOccurrenceOf (separator, false, false);
        const auto text = line.fromFirstOccurrenceOf (separator, false, false);

        EXPECT_TRUE (line.contains (separator)) << id;
        EXPECT_TRUE (label.isNotEmpty() && label == label.toUpperCase()) << id;
        EXPECT_TRUE (text.trim().isNotEmpty()) << id;
    }
}

TEST (HelpTexts, LinesAreExactAndLookupIsCaseSensitive)
{
    EXPECT_EQ (vandrel::ui::controlHelpText ("gain"),
               juce::String::fromUTF8 ("GAIN \xc2\xb7 how hard the preamp is driven, 5 dB steps. 20 dB on LINE is unity"));
    EXPECT_EQ (vandrel::ui::controlHelpText ("bypass"),
               juce::String::fromUTF8 ("BYPASS \xc2\xb7 SOLVANE out of the path, delay compensated"));
    EXPECT_EQ (vandrel::ui::controlHelpText ("stereoMode"),
               juce::String::fromUTF8 ("ST / M / S \xc2\xb7 the preamp on both sides, the mid only or the side only"));

    EXPECT_TRUE (vandrel::ui::controlHelpText ("GAIN").isEmpty());
    EXPECT_TRUE (vandrel::ui::controlHelpText ("").isEmpty());
    EXPECT_TRUE (vandrel::ui::controlHelpText ("gain ").isEmpty());
}

TEST (HelpTexts, JoinTreatsNullAsEmpty)
{
    EXPECT_EQ (vandrel::ui::joinHelpText ("SAVE", "stores it"), juce::String::fromUTF8 ("SAVE \xc2\xb7 stores it"));
    EXPECT_EQ (vandrel::ui::joinHelpText ("SAVE", nullptr), juce::String::fromUTF8 ("SAVE \xc2\xb7 "));
    EXPECT_EQ (vandrel::ui::joinHelpText (nullptr, "text"), juce::String::fromUTF8 (" \xc2\xb7 text"));
    // The separator is exactly space, U+00B7, space.
    EXPECT_EQ (vandrel::ui::joinHelpText ("A", "B").toStdString(), std::string ("A \xc2\xb7 B"));
}
} // namespace
