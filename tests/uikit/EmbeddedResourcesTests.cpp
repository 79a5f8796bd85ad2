/*
 * Checks the embedded font and symbol resources. The font collection holds seven typefaces in a
 * fixed order, and their identifiers, file names and bytes match the renamed files in the build
 * tree. Lookups take exact, case-sensitive identifiers and give null with size 0 otherwise. The
 * resource hash multiplies by 31 over signed bytes. The symbol typeface is present under its file
 * name and is larger than 100000 bytes.
 */
#include <uikit/EmbeddedResources.h>

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <set>

namespace
{
// The files the font collection was made from, renamed, in the build tree.
juce::File fontFile (const char* fileName)
{
    return juce::File (SOLVANE_TEST_RESOURCES_DIR).getChildFile ("fonts").getChildFile (fileName);
}

TEST (EmbeddedResources, FontCollectionHasTheSevenFilesInOrder)
{
    // Identifier and file name for each entry, in the order the collection must list them; each
    // identifier is its file name with the hyphen dropped and the dot turned into an underscore.
    const char* const expected[][2] = {
        { "BarlowBold_ttf", "Barlow-Bold.ttf" },
        { "BarlowRegular_ttf", "Barlow-Regular.ttf" },
        { "BarlowSemiBold_ttf", "Barlow-SemiBold.ttf" },
        { "BarlowCondensedBlack_ttf", "BarlowCondensed-Black.ttf" },
        { "BarlowCondensedBold_ttf", "BarlowCondensed-Bold.ttf" },
        { "BarlowCondensedRegular_ttf", "BarlowCondensed-Regular.ttf" },
        { "BarlowCondensedSemiBold_ttf", "BarlowCondensed-SemiBold.ttf" },
    };

    ASSERT_EQ (tarn::fontResourceCount, 7);

    for (int i = 0; i < tarn::fontResourceCount; ++i)
    {
        EXPECT_STREQ (tarn::fontIdentifiers[i], expected[i][0]);
        EXPECT_STREQ (tarn::fontFileNames[i], expected[i][1]);
        // fontFileName maps back from an identifier to its file name.
        EXPECT_STREQ (tarn::fontFileName (expected[i][0]), expected[i][1]);

        // The bytes are the file's, unchanged (our files' sizes, not those of other builds).
        juce::MemoryBlock file;
        ASSERT_TRUE (fontFile (expected[i][1]).loadFileAsData (file)) << expected[i][1];

        // Starting at -1 means a lookup that never writes the size fails the size comparison.
        int size = -1;
        const auto* data = tarn::fontResource (expected[i][0], size);
        ASSERT_NE (data, nullptr);
        ASSERT_EQ ((size_t) size, file.getSize());
        EXPECT_EQ (std::memcmp (data, file.getData(), file.getSize()), 0) << expected[i][1];
    }
}

TEST (EmbeddedResources, LookupsTakeIdentifiersOnly)
{
    struct Case
    {
        const char* identifier;
        bool found;
    };

    const Case cases[] = {
        { "BarlowBold_ttf", true },
        { "BarlowCondensedBlack_ttf", true },
        { "Barlow-Bold.ttf", false }, // a file name, not an identifier
        { "barlowbold_ttf", false },  // identifiers are case-sensitive
        { "", false },
        { nullptr, false },
    };

    for (const auto& c : cases)
    {
        int size = -1;
        const auto* data = tarn::fontResource (c.identifier, size);
        // The failure message prints "null" for the null case, since streaming a null char pointer
        // into an ostream is undefined.
        EXPECT_EQ (data != nullptr, c.found) << (c.identifier != nullptr ? c.identifier : "null");
        // A hit sets size above 0 and a miss sets it to 0; the next check shows it is never left
        // at -1.
        EXPECT_EQ (size > 0, c.found);
        EXPECT_GE (size, 0);
    }

    EXPECT_STREQ (tarn::fontFileName ("BarlowCondensedBlack_ttf"), "BarlowCondensed-Black.ttf");
    EXPECT_EQ (tarn::fontFileName ("Barlow-Bold.ttf"), nullptr);
    EXPECT_EQ (tarn::fontFileName (""), nullptr);
    EXPECT_EQ (tarn::fontFileName (nullptr), nullptr);
}

TEST (EmbeddedResources, HashIsTheThirtyOneMultiplierOverSignedBytes)
{
    EXPECT_EQ (tarn::resourceHash (nullptr), 0u);
    EXPECT_EQ (tarn::resourceHash (""), 0u);
    EXPECT_EQ (tarn::resourceHash ("a"), 97u);
    // Each step multiplies the running hash by 31 and adds the next byte: "a" gives 97, "ab" gives
    // 97 × 31 + 98 = 3105.
    EXPECT_EQ (tarn::resourceHash ("ab"), 97u * 31u + 98u);
    EXPECT_EQ (tarn::resourceHash ("BarlowBold_ttf"), 0x25eceacdu);
    // Bytes above 127 count as negative, widened.
    EXPECT_EQ (tarn::resourceHash ("\xc2"), (std::uint32_t) -62);
}

TEST (EmbeddedResources, SymbolTypefaceIsEmbedded)
{
    int size = 0;
    const auto* data = tarn::symbolResource ("DejaVuSans_ttf", size);
    ASSERT_NE (data, nullptr);
    EXPECT_GT (size, 100000);
    EXPECT_STREQ (tarn::symbolFileName ("DejaVuSans_ttf"), "DejaVuSans.ttf");
}
} // namespace
