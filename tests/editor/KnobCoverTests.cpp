// The generated panel photographs read back under the knobs the plug-in draws over them: a
// figure or word printed where a knob stands is hidden from the user (a "700" that shows as
// "00"). Every knob's strip is laid where the panel draws it, and the photograph must show no
// print under any pixel that some frame of the strip covers.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace
{
const juce::File assets { SOLVANE_ASSET_DIR };

// The print is cream on dark anodising: the plate, its grain and the lens's light stay well
// below this brightness, and a stroke of ink a pixel wide well above it.
constexpr float printedBrightness = 0.45f;

// Whether any frame of a knob's strip covers each pixel of a frame, as a mask of that size.
std::vector<bool> coveredByKnob (const juce::Image& strip, int frames)
{
    const auto width = strip.getWidth(), height = strip.getHeight() / frames;
    std::vector<bool> covered ((size_t) (width * height), false);
    const juce::Image::BitmapData data (strip, juce::Image::BitmapData::readOnly);

    for (int frame = 0; frame < frames; ++frame)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (data.getPixelColour (x, frame * height + y).getAlpha() >= 128)
                    covered[(size_t) (y * width + x)] = true;

    return covered;
}

struct Hidden
{
    int count = 0;
    juce::Rectangle<int> area; // in the photograph's pixels
};

// The printed pixels of the photograph under a knob's strip laid at its place.
Hidden printUnderKnob (const juce::Image& photo, const juce::Image& strip, int frames, juce::Point<int> place)
{
    const auto covered = coveredByKnob (strip, frames);
    const auto width = strip.getWidth(), height = strip.getHeight() / frames;
    Hidden hidden;

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto at = place + juce::Point<int> (x, y);

            if (covered[(size_t) (y * width + x)] && photo.getBounds().contains (at)
                && photo.getPixelAt (at.x, at.y).getPerceivedBrightness() > printedBrightness)
            {
                ++hidden.count;
                hidden.area = hidden.area.isEmpty() ? juce::Rectangle<int> (at.x, at.y, 1, 1) : hidden.area.getUnion ({ at.x, at.y, 1, 1 });
            }
        }

    return hidden;
}

TEST (KnobCover, NoKnobOfEitherPhotographStandsOnPrint)
{
    const auto layout = juce::JSON::parse (assets.getChildFile ("ui_layout.json"));
    auto* parts = layout["parts"].getDynamicObject();
    ASSERT_NE (parts, nullptr);

    for (const auto scale : { 1, 2 })
    {
        const auto suffix = "_" + juce::String (scale) + "x";
        const auto photo = juce::ImageFileFormat::loadFrom (assets.getChildFile ("bg" + suffix + ".jpg"));
        ASSERT_TRUE (photo.isValid());
        int knobs = 0;

        for (const auto& property : parts->getProperties())
        {
            const auto& part = property.value;

            if (part["kind"].toString() != "knob")
                continue;

            const auto name = property.name.toString();
            const auto strip = juce::ImageFileFormat::loadFrom (assets.getChildFile (name + suffix + ".png"));
            const auto frames = (int) part["frames"];
            ASSERT_TRUE (strip.isValid()) << name;
            ASSERT_GT (frames, 0) << name;

            // The panel draws the strip at its box, rounded to whole units.
            const auto box = part["box"];
            const juce::Point<int> place (juce::roundToInt ((double) box[0]) * scale, juce::roundToInt ((double) box[1]) * scale);
            const auto hidden = printUnderKnob (photo, strip, frames, place);
            EXPECT_EQ (hidden.count, 0) << name << " at " << scale << "x hides printed pixels in " << hidden.area.toString();
            ++knobs;
        }

        EXPECT_EQ (knobs, 14);
    }
}
} // namespace
