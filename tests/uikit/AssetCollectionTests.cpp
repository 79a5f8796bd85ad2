#include <uikit/EmbeddedResources.h>

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{
// The collection's file names, built here from the naming rules rather than read back.
std::vector<std::string> expectedAssetNames()
{
    const char* const knobs[] = { "drift", "eq0_freq", "eq0_gain", "eq1_freq", "eq1_gain", "eq2_freq", "eq2_gain",
                                  "gain",  "hpf",      "mix",      "noise",    "output",   "tilt",     "trim" };
    const char* const switches[] = { "autolvl0", "autolvl1", "autolvl2", "cal0",      "cal1",      "cal2",      "char0",
                                     "char1",    "char2",    "chauto",   "clip",      "delta",     "eqin",      "eqpos0",
                                     "eqpos1",   "group0",   "group1",   "group2",    "group3",    "group4",    "hpfpos0",
                                     "hpfpos1",  "learn",    "learnsrc0", "learnsrc1", "learnsrc2", "learnsrc3", "link",
                                     "meter0",   "meter1",   "meter2",   "micline0",  "micline1",  "micz0",     "micz1",
                                     "ms0",      "ms1",      "ms2",      "os0",       "os1",       "os2",       "pad",
                                     "phase",    "power",    "voice0",   "voice1",    "voice2" };

    std::vector<std::string> names { "bg_1x.jpg", "bg_2x.jpg", "ui_layout.json" };

    for (const std::string knob : knobs)
        for (const char* suffix : { "_1x.png", "_2x.png", "_shadow_1x.png", "_shadow_2x.png" })
            names.push_back (knob + suffix);

    for (const std::string name : switches)
        for (const char* suffix : { "_1x.png", "_2x.png" })
            names.push_back (name + suffix);

    std::sort (names.begin(), names.end());

    for (const char* logo : { "monogram-cream.svg", "monogram-dark.svg", "tarn-horizontal-reversed.svg",
                              "wordmark-cream.svg", "wordmark-dark.svg" })
        names.push_back (logo);

    return names;
}

std::string identifierOf (std::string fileName)
{
    fileName.erase (std::remove (fileName.begin(), fileName.end(), '-'), fileName.end());
    std::replace (fileName.begin(), fileName.end(), '.', '_');
    return fileName;
}

TEST (AssetCollection, HasEveryFileInOrderWithItsBytes)
{
    const auto expected = expectedAssetNames();
    ASSERT_EQ (expected.size(), 158u);
    ASSERT_EQ (tarn::assetResourceCount, 158);

    std::set<std::uint32_t> hashes;

    for (int i = 0; i < tarn::assetResourceCount; ++i)
    {
        const auto& name = expected[(size_t) i];
        EXPECT_EQ (tarn::assetFileNames[i], name) << i;
        EXPECT_EQ (tarn::assetIdentifiers[i], identifierOf (name)) << i;
        hashes.insert (tarn::resourceHash (tarn::assetIdentifiers[i]));

        juce::MemoryBlock file;
        ASSERT_TRUE (juce::File (SOLVANE_TEST_ASSETS_DIR).getChildFile (name).loadFileAsData (file)) << name;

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
