// The panel's layout document and image cache, through the embedded asset collection.
#include "ImageChecks.h"
#include "editor/PanelImages.h"
#include "processor/SolvaneProcessor.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using namespace vandrel::ui;

const juce::File resourcesDir { SOLVANE_RESOURCES_DIR };
} // namespace

TEST (PanelLayout, EmbeddedDocumentIsTheHandWrittenOne)
{
    const auto& doc = layoutJson();
    EXPECT_EQ (&doc, &layoutJson());
    // Comparing the re-serialised text checks the content only, so the spacing and key order of
    // the file on disk do not matter.
    EXPECT_EQ (juce::JSON::toString (doc), juce::JSON::toString (juce::JSON::parse (resourcesDir.getChildFile ("ui_layout.json"))));
    EXPECT_EQ (doc["parts"].getDynamicObject()->getProperties().size(), 61);

    int size = -1;
    EXPECT_NE (resourceByFileName ("ui_layout.json", size), nullptr);
    EXPECT_EQ ((juce::int64) size, resourcesDir.getChildFile ("ui_layout.json").getSize());

    // Lookup is by exact file name: a different case, an underscore for the dot, an empty name,
    // and a bare "gain.png" (the images are stored with _1x or _2x in their names) all miss.
    for (auto name : { "UI_LAYOUT.JSON", "ui_layout_json", "", "gain.png" })
    {
        size = -1;
        EXPECT_EQ (resourceByFileName (name, size), nullptr) << name;
        // A miss also sets size to 0 rather than leaving the caller's -1, so a stale size is never
        // read.
        EXPECT_EQ (size, 0) << name;
    }
}

TEST (PanelLayout, ReadersTurnArraysIntoGeometry)
{
    const auto parts = layoutJson()["parts"];

    EXPECT_EQ (partBounds (parts, "power", false), juce::Rectangle<float> (155.0f, 182.0f, 26.0f, 26.0f));

    const auto gain = partBounds (parts, "gain", true);
    EXPECT_NEAR (gain.getX(), 433.656f, 1.0e-3f);
    EXPECT_NEAR (gain.getY(), 104.656f, 1.0e-3f);
    EXPECT_NEAR (gain.getWidth(), 116.688f, 1.0e-3f);
    EXPECT_NEAR (gain.getHeight(), 116.688f, 1.0e-3f);
    // The fractional box rounds outward: 433.656 + 116.688 = 550.344, so the right edge becomes
    // 551 and the width becomes 551 - 433 = 118.
    EXPECT_EQ (gain.getSmallestIntegerContainer(), juce::Rectangle<int> (433, 104, 118, 118));

    // An unknown name, an empty name and a void parts value all give an empty rectangle instead of
    // failing.
    EXPECT_TRUE (partBounds (parts, "nothing", false).isEmpty());
    EXPECT_TRUE (partBounds (parts, "", true).isEmpty());
    EXPECT_TRUE (partBounds (juce::var(), "gain", true).isEmpty());

    EXPECT_EQ (pointFromJson (layoutJson()["vu"]["pivot"]), juce::Point<float> (670.0f, 162.28f));
    EXPECT_EQ (boxFromJson (layoutJson()["readouts"]["thd"]["box"]), juce::Rectangle<float> (644.0f, 252.0f, 96.0f, 22.0f));

    // Values that are not arrays of numbers give nothing rather than garbage.
    for (auto text : { "null", "[1]", "\"text\"", "[1, \"a\", 3, 4]", "{}" })
    {
        // Each text is wrong in a different way: not an array, too short, holding a non-number, or
        // an object.
        const auto value = juce::JSON::parse (text);
        EXPECT_EQ (pointFromJson (value), juce::Point<float>()) << text;
        EXPECT_TRUE (boxFromJson (value).isEmpty()) << text;
    }
}

TEST (PanelImageCache, DecodesOnceAndRemembersMisses)
{
    // The cache is global and outlives each test, so the test empties it first to make the size
    // counts meaningful.
    clearImageCache();

    const auto first = partImage ("gain", "png", true);
    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (first.getWidth(), 232);
    EXPECT_EQ (first.getHeight(), 232 * 128);
    EXPECT_EQ (imageCache().size(), 1u);

    // The same pixel data, not a second decode.
    EXPECT_TRUE (partImage ("gain", "png", true) == first);
    EXPECT_EQ (imageCache().size(), 1u);

    // The 1x and 2x pictures are cached under separate file names, so this adds a second entry.
    const auto oneX = partImage ("gain", "png", false);
    EXPECT_EQ (oneX.getWidth(), 116);
    EXPECT_FALSE (oneX == first);

    EXPECT_EQ (partImage ("bg", "jpg", false).getBounds(), juce::Rectangle<int> (0, 0, 1000, 580));
    EXPECT_EQ (partImage ("bg", "jpg", true).getBounds(), juce::Rectangle<int> (0, 0, 2000, 1160));

    EXPECT_TRUE (partImage ("gain_shadow", "png", false).isValid());

    // A miss is cached as a null image under its file name.
    EXPECT_TRUE (partImage ("nothing", "png", false).isNull());
    ASSERT_EQ (imageCache().count ("nothing_1x.png"), 1u);
    EXPECT_TRUE (imageCache().at ("nothing_1x.png").isNull());

    clearImageCache();
    EXPECT_TRUE (imageCache().empty());
}

// Decoded together on several threads, the images are the ones partImage decodes alone,
// pixel for pixel; what is cached already stays as it is, and a miss is remembered as one.
TEST (PanelImageCache, DecodingTogetherGivesWhatDecodingAloneGives)
{
    clearImageCache();
    // trim_1x.png is listed twice and nothing_1x.png has no asset, so the six names give five
    // cache entries.
    const juce::StringArray names { "hpf_2x.png", "trim_1x.png", "bg_1x.jpg", "voice0_1x.png", "nothing_1x.png", "trim_1x.png" };
    std::map<juce::String, juce::Image> alone;

    for (const auto& name : names)
        alone[name] = partImage (name.upToLastOccurrenceOf ("_", false, false), name.fromLastOccurrenceOf (".", false, false),
                                 name.contains ("_2x."))
                          .createCopy();

    clearImageCache();
    // Decoding trim first lets the test check that decodePartImages keeps an entry that is already
    // cached rather than replacing it.
    const auto kept = partImage ("trim", "png", false);
    decodePartImages (names);

    EXPECT_EQ (imageCache().size(), 5u);
    EXPECT_TRUE (imageCache().at ("trim_1x.png") == kept);
    EXPECT_TRUE (imageCache().at ("nothing_1x.png").isNull());

    for (const auto& [name, image] : alone)
    {
        const auto& together = imageCache().at (name);
        ASSERT_EQ (together.isNull(), image.isNull()) << name;

        if (image.isNull())
            continue;

        // firstDifferentRow gives -1 when every row matches.
        EXPECT_EQ (solvane::test::firstDifferentRow (together, image), -1) << name;
    }

    clearImageCache();
}

TEST (PanelImageCache, ClearedWhenTheLastProcessorGoes)
{
    // Instances left alive by earlier tests would keep the cache from clearing.
    ASSERT_EQ (SolvaneProcessor::liveProcessors(), 0);

    auto first = std::make_unique<SolvaneProcessor>();
    auto second = std::make_unique<SolvaneProcessor>();
    const auto image = partImage ("voice0", "png", false);
    EXPECT_TRUE (image.isValid());

    second.reset();
    // The cache survives while any processor is alive.
    EXPECT_EQ (imageCache().count ("voice0_1x.png"), 1u) << "another instance still shows the panel";

    first.reset();
    EXPECT_TRUE (imageCache().empty());

    // A later editor fills it again.
    EXPECT_TRUE (partImage ("voice0", "png", false).isValid());
    clearImageCache();
}
