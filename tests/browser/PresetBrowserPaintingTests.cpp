#include "BrowserFixture.h"
#include "ImageChecks.h"
#include "NonLatinNames.h"

#include "uikit/GlassSettings.h"
#include "uikit/Palette.h"

using namespace solvane::test;

namespace
{
// The largest channel difference between two colours.
int distance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}

bool hasColourNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (distance (image.getPixelAt (x, y), colour) <= tolerance)
                return true;

    return false;
}

// The browser over the glass card's tint, as it is seen.
juce::Image onCard (juce::Component& browser)
{
    return paintImage (browser.getWidth(), browser.getHeight(), [&browser] (juce::Graphics& g)
    {
        g.fillAll (tarn::palette::navyWarm);
        browser.paintEntireComponent (g, true);
    });
}
} // namespace

TEST_F (BrowserFixture, PaintsSelectionStarsAndHiddenNames)
{
    tarn::setGlassAccent (tarn::palette::orange);
    vandrel::setFavourites ({ "F:Vocal Glow" });
    vandrel::setShowHiddenPresets (true);
    vandrel::setPresetHidden ("Rap Grit", true);
    makeCurrent ("F:Vocal Forward");
    const auto image = onCard (open());

    // The current preset's row (the third) carries the accent; the others do not.
    const auto rowEnd = [] (int i) { return juce::Point<int> (1000, 140 + 40 * i + 3); }; // above the text
    EXPECT_GT (image.getPixelAt (rowEnd (2).x, rowEnd (2).y).getRed(),
               image.getPixelAt (rowEnd (4).x, rowEnd (4).y).getRed() + 20);

    // A favourite's star is amber, a plain one is not.
    EXPECT_TRUE (hasColourNear (image, { 262, 140 + 40, 34, 38 }, tarn::palette::amber, 40));
    EXPECT_FALSE (hasColourNear (image, { 262, 140, 34, 38 }, tarn::palette::amber, 40));

    // A hidden preset's name is drawn at half strength: no pixel of it reaches full paper.
    const juce::Rectangle<int> hiddenName (300, 140 + 3 * 40, 120, 38);
    const juce::Rectangle<int> plainName (300, 140 + 4 * 40, 120, 38);
    EXPECT_TRUE (hasColourNear (image, plainName, tarn::palette::paperWarm, 12));
    EXPECT_FALSE (hasColourNear (image, hiddenName, tarn::palette::paperWarm, 12));
}

TEST_F (BrowserFixture, EmptySectionsSayWhatToDo)
{
    auto& b = open();
    const juce::Rectangle<int> message (262 + 290, 140 + 25, 300, 30);
    std::vector<juce::Image> images;

    // Favourites and Recent are empty; a search that finds nothing empties All.
    for (const auto* section : { "Favourites", "Recent", "All" })
    {
        Access::chooseSection (b, section);
        Access::searchBox (b).setText (juce::String (section) == "All" ? "no such preset" : "", false);
        images.push_back (onCard (b).getClippedImage (message));
        EXPECT_TRUE (hasColourNear (images.back(), images.back().getBounds(), tarn::palette::greyLightWarm, 40))
            << section;
    }

    EXPECT_FALSE (sameImage (images[0], images[1]));
    EXPECT_FALSE (sameImage (images[1], images[2]));
}

TEST_F (BrowserFixture, AJapanesePresetNameAndCategoryShowTheirGlyphsInTheRow)
{
    const auto name = japaneseName();

    if (! installedFontsCover (name))
        GTEST_SKIP() << noInstalledFontMessage();

    // The name and category columns of the row of a user preset with that name and category,
    // as the browser paints them. The glass behind the rows shades from top to bottom, so
    // each text is shown in the same row: the Japanese, and as many characters that no font
    // has, which draw as boxes.
    const auto rowTexts = [this] (const juce::String& text)
    {
        saveUser (text, text, {}, {});
        auto& b = open();
        Access::chooseSection (b, "User");
        EXPECT_EQ (Access::visibleNames (b).indexOf (text), 0);
        const auto image = onCard (b).getClippedImage ({ 296, 140, 420, 38 });
        EXPECT_TRUE (vandrel::deleteUserPreset (text));
        return image;
    };

    const auto japanese = rowTexts (name);
    EXPECT_TRUE (hasColourNear (japanese, japanese.getBounds(), tarn::palette::paperWarm, 12));
    EXPECT_FALSE (sameImage (japanese, rowTexts (boxesFor (name))));
}
