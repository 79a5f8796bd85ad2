/*
 * Pins every named palette colour to an exact packed ARGB value and checks that tarn::warmTint
 * turns each base colour into its warm partner and behaves at its boundaries. Each test is a table
 * run through one loop, with the entry's name or value streamed into the failure message so a
 * mismatch says which row failed. Comparing getARGB() means all four channels, alpha included,
 * must match exactly.
 */
#include <uikit/Palette.h>

#include <gtest/gtest.h>

namespace
{
// One row of the exact-value table; the name only labels a failure.
struct NamedColour
{
    const char* name;
    // A reference rather than a copy, so the test reads the palette constant itself; the constants
    // must outlive the local table, which they do as namespace members.
    const juce::Colour& colour;
    juce::uint32 argb;
};

TEST (Palette, EveryColourHasItsExactValue)
{
    using namespace tarn::palette;

    // tan is spelled out because, with the using-directive, an unqualified tan could also find the
    // C maths function and be ambiguous.
    const NamedColour table[] = {
        { "navy", navy, 0xff172036 },           { "slate", slate, 0xff222d48 },
        { "navyDeep", navyDeep, 0xff0e1424 },   { "steel", steel, 0xff323e5c },
        { "steelMid", steelMid, 0xff4a5672 },   { "paper", paper, 0xfff4f1ea },
        { "amber", amber, 0xffe4a43c },         { "sand", sand, 0xfff5deae },
        { "cream", cream, 0xfff4e7ce },         { "creamLight", creamLight, 0xfffff3d6 },
        { "ink", ink, 0xff1d1a10 },             { "grey", grey, 0xff8c95a8 },
        { "greyDark", greyDark, 0xff68728a },   { "greyLight", greyLight, 0xffb3b9c6 },
        { "mist", mist, 0xffd5d8df },           { "mistLight", mistLight, 0xffebecef },
        { "warmBrown", warmBrown, 0xff8a5638 }, { "leather", leather, 0xff5c3b2a },
        { "espresso", espresso, 0xff2a1a12 },   { "orange", orange, 0xffff9a3c },
        { "tan", tarn::palette::tan, 0xffd7c0a0 },             { "signalRed", signalRed, 0xffd8432a },
        { "ivory", ivory, 0xfffff1ea },

        { "navyWarm", navyWarm, 0xff241c1d },           { "slateWarm", slateWarm, 0xff312728 },
        { "navyDeepWarm", navyDeepWarm, 0xff171213 },   { "steelWarm", steelWarm, 0xff443534 },
        { "steelMidWarm", steelMidWarm, 0xff5d4742 },   { "paperWarm", paperWarm, 0xfff5eee8 },
        { "greyWarm", greyWarm, 0xffae9185 },           { "greyDarkWarm", greyDarkWarm, 0xff7a5d52 },
        { "greyLightWarm", greyLightWarm, 0xffc9b6af }, { "mistWarm", mistWarm, 0xffe1d6d2 },
        { "mistLightWarm", mistLightWarm, 0xfff0ebe9 },
    };

    for (const auto& entry : table)
        EXPECT_EQ (entry.colour.getARGB(), entry.argb) << entry.name;
}

TEST (Palette, WarmColoursAreWarmTintOfTheirBase)
{
    using namespace tarn::palette;

    // The warm constants are also pinned by value above, so this ties those hand values to
    // warmTint; changing the function means updating both tests together.
    const std::pair<const juce::Colour&, const juce::Colour&> pairs[] = {
        { navy, navyWarm },         { slate, slateWarm },         { navyDeep, navyDeepWarm },
        { steel, steelWarm },       { steelMid, steelMidWarm },   { paper, paperWarm },
        { grey, greyWarm },         { greyDark, greyDarkWarm },   { greyLight, greyLightWarm },
        { mist, mistWarm },         { mistLight, mistLightWarm },
    };

    for (const auto& [base, warm] : pairs)
        EXPECT_EQ (tarn::warmTint (base).getARGB(), warm.getARGB()) << base.toString();
}

TEST (Palette, WarmTintEdgeCases)
{
    // The navy and paper rows repeat pairs from the tables above, so the edge-case test and the
    // constants agree on the same arithmetic.
    const std::pair<juce::uint32, juce::uint32> cases[] = {
        { 0xff000000, 0xff000000 }, // black stays black
        { 0xffffffff, 0xffffffff }, // white stays white
        { 0xff7f7f7f, 0xff876450 }, // grey below half lightness takes the warm hue and is darkened
        { 0xff808080, 0xffa0775f }, // just above half: not darkened
        { 0xff807f7f, 0xff9f765f }, // exactly half: not darkened
        { 0xff172036, 0xff241c1d }, // navy, worked through
        { 0xfff4f1ea, 0xfff5eee8 }, // paper, worked through
        { 0x80172036, 0x80211a1c }, // alpha passes through
        { 0x00000000, 0x00000000 }, // fully transparent
    };

    // juce::Colour built from a packed uint32 takes it as ARGB, and the hex input labels a
    // failure.
    for (const auto& [input, expected] : cases)
        EXPECT_EQ (tarn::warmTint (juce::Colour (input)).getARGB(), expected) << juce::String::toHexString (input);
}
} // namespace
