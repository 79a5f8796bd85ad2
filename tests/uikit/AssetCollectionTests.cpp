/*
 * Checks the generated asset collection against the test asset directory: each listed file appears
 * in the same order, its identifier is the file name with hyphens dropped and dots turned into
 * underscores, no two identifiers share a hash, and the embedded bytes equal the file on disk. A
 * second test shows that lookups take identifiers only, reject empty and null names, and do not
 * reach into the font collection.
 */
#include <uikit/EmbeddedResources.h>

#include "AssetNames.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{
// Builds the identifier the collection is expected to use: "ui_layout.json" gives
// "ui_layout_json", and "a-b.c.d" gives "ab_c_d".
std::string identifierOf (std::string fileName)
{
    fileName.erase (std::remove (fileName.begin(), fileName.end(), '-'), fileName.end());
    std::replace (fileName.begin(), fileName.end(), '.', '_');
    return fileName;
}

TEST (AssetCollection, HasEveryFileInOrderWithItsBytes)
{
    const auto expected = testassets::assetFileNames();
    ASSERT_EQ (expected.size(), 158);
    ASSERT_EQ (tarn::assetResourceCount, 158);

    std::set<std::uint32_t> hashes;

    for (int i = 0; i < tarn::assetResourceCount; ++i)
    {
        const auto name = expected[i].toStdString();
        EXPECT_EQ (tarn::assetFileNames[i], name) << i;
        EXPECT_EQ (tarn::assetIdentifiers[i], identifierOf (name)) << i;
        // The set keeps one copy of each hash, so the size check at the end fails if two
        // identifiers hash alike.
        hashes.insert (tarn::resourceHash (tarn::assetIdentifiers[i]));

        juce::MemoryBlock file;
        ASSERT_TRUE (juce::File (SOLVANE_TEST_ASSETS_DIR).getChildFile (name).loadFileAsData (file)) << name;

        // Starting at -1 means a lookup that never writes the size fails the size comparison.
        int size = -1;
        const auto* data = tarn::assetResource (tarn::assetIdentifiers[i], size);
        ASSERT_NE (data, nullptr) << name;
        ASSERT_EQ ((size_t) size, file.getSize()) << name;
        EXPECT_EQ (std::memcmp (data, file.getData(), file.getSize()), 0) << name;
    }

    EXPECT_EQ (hashes.size(), 158u) << "two identifiers share a hash";
}

TEST (AssetCollection, LookupByIdentifierNotFileName)
{
    int size = -1;
    EXPECT_NE (tarn::assetResource ("ui_layout_json", size), nullptr);
    EXPECT_GT (size, 0);

    // A miss sets size back to 0, overwriting the positive size from the hit above.
    EXPECT_EQ (tarn::assetResource ("ui_layout.json", size), nullptr);
    EXPECT_EQ (size, 0);

    EXPECT_NE (tarn::assetResource ("tarnhorizontalreversed_svg", size), nullptr);
    EXPECT_EQ (tarn::assetResource ("tarn-horizontal-reversed.svg", size), nullptr);
    EXPECT_EQ (tarn::assetResource ("", size), nullptr);
    EXPECT_EQ (tarn::assetResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);

    // Font identifiers belong to the other collection.
    EXPECT_EQ (tarn::assetResource ("BarlowBold_ttf", size), nullptr);
}
} // namespace
