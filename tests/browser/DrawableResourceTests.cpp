/*
 * Checks that each listed embedded SVG loads by file name with non-empty bounds, that the wordmark
 * keeps its 4.64 aspect ratio, and that an empty name, an unknown name, a name differing only in
 * case, a name without the extension or a non-SVG resource each give a null pointer.
 */
#include <browser/DrawableResource.h>

#include "JucePrinters.h"

#include <gtest/gtest.h>

namespace
{
TEST (DrawableResource, EmbeddedSvgByFileName)
{
    for (const juce::String name : { "wordmark-cream.svg", "wordmark-dark.svg", "monogram-cream.svg",
                                     "monogram-dark.svg", "tarn-horizontal-reversed.svg" })
    {
        const auto drawable = tarn::loadDrawableResource (name);
        ASSERT_NE (drawable, nullptr) << name;
        EXPECT_FALSE (drawable->getDrawableBounds().isEmpty()) << name;
    }

    // The wordmark keeps its proportions: 464 x 100.
    const auto wordmark = tarn::loadDrawableResource ("wordmark-cream.svg");
    EXPECT_NEAR (wordmark->getDrawableBounds().getAspectRatio(), 4.64f, 0.01f);
}

TEST (DrawableResource, UnknownNamesAndNonSvgDataGiveNothing)
{
    for (const juce::String name : { "", "missing.svg", "Wordmark-Cream.svg", "wordmark-cream", "ui_layout.json" })
        EXPECT_EQ (tarn::loadDrawableResource (name), nullptr) << name;
}
} // namespace
