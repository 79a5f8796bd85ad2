/*
 * Tests the glass blur helpers and the GlassOverlay component built on them. The blur tests
 * compare tarn::boxBlurImage against a brute-force windowed mean, check that a constant image
 * survives repeated passes, and pin the sizes and rounding of downsampling and of the backdrop.
 * The overlay tests go through the GlassOverlayTest fixture, whose makeOverlay puts an overlay
 * over a parent, counts close requests in closeRequests and watches the content through a
 * SafePointer. The fixture captures the process-wide glassTintAlpha when it is constructed and
 * restores it in TearDown, so a test that changes the tint does not leak it into later tests.
 */
#include <uikit/GlassBlur.h>
#include <uikit/GlassOverlay.h>
#include <uikit/GlassSettings.h>
#include <uikit/Palette.h>

#include "DesktopWindow.h"
#include "ImageChecks.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
using solvane::test::paintComponent;
namespace palette = tarn::palette;

// The same seed always gives the same image, so a failing size can be reproduced.
juce::Image randomImage (int width, int height, unsigned seed)
{
    std::mt19937 random (seed);
    // The image is not cleared, because the loop below writes every byte of every pixel.
    juce::Image image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Each colour byte is drawn from 0 to alpha, so the pixel is valid premultiplied data.
            // For example, an alpha of 0 forces every colour byte to random() % 1 = 0.
            const auto alpha = (juce::uint8) (random() & 0xff);
            auto* p = pixels.getPixelPointer (x, y);

            // Premultiplied: no colour byte above the alpha.
            for (int c = 0; c < 4; ++c)
                p[c] = (juce::uint8) (random() % ((unsigned) alpha + 1));

            // The loop above also wrote the alpha slot, so this overwrites it with the alpha that
            // bounded the colour bytes.
            p[juce::PixelARGB::indexA] = alpha;
        }

    return image;
}

// Only width × pixelStride bytes are copied from each row, leaving out any padding at the end of a
// line. Two images therefore compare equal exactly when their pixels do.
std::vector<juce::uint8> bytesOf (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    std::vector<juce::uint8> bytes;

    for (int y = 0; y < pixels.height; ++y)
        bytes.insert (bytes.end(), pixels.getLinePointer (y), pixels.getLinePointer (y) + pixels.width * pixels.pixelStride);

    return bytes;
}

// One pass as the mean of the nine pixels around each one, edges repeated, summed afresh for
// every pixel: rows first, then columns of the row-blurred image.
std::vector<juce::uint8> directBoxBlur (std::vector<juce::uint8> bytes, int width, int height)
{
    // Blurs one line of count pixels, where index maps a position on the line to its byte offset.
    // The new values go into a separate buffer first, so every window reads only the line's values
    // from before this pass.
    const auto blur = [&bytes] (int count, auto&& index)
    {
        std::vector<juce::uint8> line ((size_t) count * 4);

        for (int i = 0; i < count; ++i)
            for (int c = 0; c < 4; ++c)
            {
                int sum = 0;

                // Nine taps, from k = -4 to 4. jlimit clamps each tap to the line, so near an edge
                // the end pixel is counted several times. On a line of one pixel all nine taps
                // read that pixel, giving 9v / 9 = v.
                for (int k = -4; k <= 4; ++k)
                    sum += bytes[index (juce::jlimit (0, count - 1, i + k)) + (size_t) c];

                // Integer division truncates. For example, a sum of 100 becomes 11.
                line[(size_t) (i * 4 + c)] = (juce::uint8) (sum / 9);
            }

        for (int i = 0; i < count; ++i)
            for (int c = 0; c < 4; ++c)
                bytes[index (i) + (size_t) c] = line[(size_t) (i * 4 + c)];
    };

    // bytes is updated in place, so the column pass below reads the row-blurred values.
    for (int y = 0; y < height; ++y)
        blur (width, [=] (int x) { return (size_t) ((y * width + x) * 4); });

    for (int x = 0; x < width; ++x)
        blur (height, [=] (int y) { return (size_t) ((y * width + x) * 4); });

    return bytes;
}

TEST (GlassBlur, BoxBlurMatchesADirectWindowedMean)
{
    // These sizes include lines shorter than the nine-tap window (1 × 1, 3 × 11 and the 2-pixel
    // columns of 64 × 2), where the clamping carries most of the result.
    for (const auto& [width, height] : { std::pair { 37, 23 }, std::pair { 3, 11 }, std::pair { 1, 1 }, std::pair { 64, 2 } })
    {
        // Each size gets its own seed: 37 × 23 uses 3723.
        auto image = randomImage (width, height, (unsigned) (width * 100 + height));
        const auto expected = directBoxBlur (bytesOf (image), width, height);

        // The blur works in place, so the expected bytes were taken from the image before this
        // call.
        tarn::boxBlurImage (image);
        EXPECT_EQ (bytesOf (image), expected) << width << " x " << height;
    }
}

// Every window averages nine equal bytes, so each sum divides exactly and the value cannot drift
// over three passes.
TEST (GlassBlur, ConstantImageStaysUnchanged)
{
    juce::Image image (juce::Image::ARGB, 40, 30, false, juce::SoftwareImageType());
    image.clear (image.getBounds(), juce::Colour (0xc8603c21));
    const auto before = bytesOf (image);

    for (int pass = 0; pass < 3; ++pass)
        tarn::boxBlurImage (image);

    EXPECT_EQ (bytesOf (image), before);
}

TEST (GlassBlur, DownsamplingHalvesWithRoundedMeansThenStretches)
{
    const struct
    {
        int width, height, targetWidth, targetHeight;
    } sizes[] = {
        { 1000, 640, 250, 160 }, // two halvings
        { 1002, 641, 250, 160 }, // 501 x 320, then 250 x 160: odd rows and columns dropped
        { 7, 7, 1, 1 },
        { 1500, 930, 375, 232 }, // halved to 375 x 232 exactly
        { 1000, 360, 300, 200 }, // no halving: stretched
    };

    for (const auto& size : sizes)
    {
        const auto source = randomImage (size.width, size.height, 7);
        // The first four sizes take the halving path and the last is stretched. Only the output
        // size and format are checked here.
        const auto result = tarn::downsampleImage (source, size.targetWidth, size.targetHeight);
        EXPECT_EQ (result.getWidth(), size.targetWidth) << size.width << " x " << size.height;
        EXPECT_EQ (result.getHeight(), size.targetHeight) << size.width << " x " << size.height;
        EXPECT_EQ (result.getFormat(), juce::Image::ARGB);
    }

    // Each byte of a 2 x 2 block becomes (a + b + c + d + 2) >> 2.
    juce::Image block (juce::Image::ARGB, 2, 2, false, juce::SoftwareImageType());
    {
        const juce::Image::BitmapData pixels (block, juce::Image::BitmapData::writeOnly);
        // Each row is one pixel's four raw bytes. Averaging byte by byte gives (1+2+2+2+2+2)>>2 =
        // 9>>2 = 2, then 12>>2 = 3, 17>>2 = 4 and (255+255+254+255+2)>>2 = 1021>>2 = 255.
        const juce::uint8 values[4][4] = { { 1, 2, 3, 255 }, { 2, 2, 3, 255 }, { 2, 3, 4, 254 }, { 2, 3, 5, 255 } };

        for (int i = 0; i < 4; ++i)
            std::copy (values[i], values[i] + 4, pixels.getPixelPointer (i % 2, i / 2));
    }

    const auto halved = tarn::downsampleImage (block, 1, 1);
    const juce::Image::BitmapData pixel (halved, juce::Image::BitmapData::readOnly);
    // The raw bytes are compared, so the layout of channels within a pixel does not affect the
    // check.
    const std::vector<juce::uint8> mean (pixel.data, pixel.data + 4);
    EXPECT_EQ (mean, (std::vector<juce::uint8> { 2, 3, 4, 255 }));

    // The caller's image is never changed, also when nothing needed converting.
    const auto before = bytesOf (block);
    // Asking for the image's own size exercises the path with no halving. Clearing the result must
    // leave block unchanged, which proves the two images do not share pixels.
    auto same = tarn::downsampleImage (block, 2, 2);
    same.clear (same.getBounds(), juce::Colours::red);
    EXPECT_EQ (bytesOf (block), before);
}

TEST (GlassBlur, BackdropIsAQuarterOfTheSnapshot)
{
    // An empty snapshot gives an invalid backdrop rather than a zero-sized image.
    EXPECT_FALSE (tarn::makeGlassBackdrop ({}).isValid());

    // Both sides are quartered: 1000 / 4 = 250 and 620 / 4 = 155.
    const auto backdrop = tarn::makeGlassBackdrop (randomImage (1000, 620, 3));
    EXPECT_EQ (backdrop.getWidth(), 250);
    EXPECT_EQ (backdrop.getHeight(), 155);
}

// A parent painted in one colour, so the card's backdrop is that colour too.
struct PlainParent : juce::Component
{
    // This is the same 1000 × 620 as the backdrop test, so an overlay on this parent gets a 250 ×
    // 155 backdrop.
    explicit PlainParent (juce::Colour c) : colour (c) { setSize (1000, 620); }
    void paint (juce::Graphics& g) override { g.fillAll (colour); }
    juce::Colour colour;
};

class GlassOverlayTest : public testing::Test
{
protected:
    // Restores the tint captured by the tint member, which was initialised when the fixture was
    // built, before the test body ran.
    void TearDown() override { tarn::glassTintAlpha = tint; }

    std::unique_ptr<tarn::GlassOverlay> makeOverlay (juce::Component& parent, juce::Point<int> cardSize,
                                                     bool withOnClose = true)
    {
        // Content that lets clicks through, so the overlay's own rule for the card is what counts.
        auto content = std::make_unique<juce::Component>();
        content->setInterceptsMouseClicks (false, false);
        // The SafePointer becomes null when the overlay deletes the content, which the layout test
        // checks.
        contentAlive = content.get();
        auto overlay = std::make_unique<tarn::GlassOverlay> (parent, std::move (content), cardSize,
                                                             withOnClose ? std::function<void()> ([this] { ++closeRequests; })
                                                                         : std::function<void()>());
        // The overlay is a child of the parent and fills it, so card positions below are in the
        // parent's coordinates.
        parent.addAndMakeVisible (*overlay);
        overlay->setBounds (parent.getLocalBounds());
        return overlay;
    }

    const float tint = tarn::glassTintAlpha;
    juce::Component::SafePointer<juce::Component> contentAlive;
    int closeRequests = 0;
};

TEST_F (GlassOverlayTest, CardIsCentredWithTheCloseKeyInItsCorner)
{
    PlainParent parent (palette::navyWarm);
    auto overlay = makeOverlay (parent, { 960, 420 });

    // The card is centred: (1000 − 960) / 2 = 20 and (620 − 420) / 2 = 100.
    EXPECT_EQ (overlay->getCardBounds(), juce::Rectangle<int> (20, 100, 960, 420));
    EXPECT_EQ (overlay->getBackdrop().getWidth(), 250);
    EXPECT_EQ (overlay->getBackdrop().getHeight(), 155);

    // The content fills the card; the close key sits above it, 42 in from the card's right.
    ASSERT_EQ (overlay->getNumChildComponents(), 2);
    EXPECT_EQ (overlay->getChildComponent (0)->getBounds(), overlay->getCardBounds());
    EXPECT_EQ (overlay->getChildComponent (1)->getName(), "close");
    // The key is 28 × 28 at x = 20 + 960 − 42 = 938 and y = 100 + 14 = 114.
    EXPECT_EQ (overlay->getChildComponent (1)->getBounds(), juce::Rectangle<int> (938, 114, 28, 28));
    // The overlay takes keyboard focus so that Escape reaches its keyPressed.
    EXPECT_TRUE (overlay->getWantsKeyboardFocus());

    // Deleting the overlay deletes its content.
    overlay.reset();
    EXPECT_EQ (contentAlive.getComponent(), nullptr);

    // A card wider than the overlay starts left of it; the key keeps its place in the card.
    auto wide = makeOverlay (parent, { 1180, 560 });
    // Centring still applies when the card does not fit: (1000 − 1180) / 2 = −90 and (620 − 560) /
    // 2 = 30.
    EXPECT_EQ (wide->getCardBounds(), juce::Rectangle<int> (-90, 30, 1180, 560));
    // The card's right edge is −90 + 1180 = 1090.
    EXPECT_EQ (wide->getChildComponent (1)->getX(), 1090 - 42);
}

TEST_F (GlassOverlayTest, EscapeAsksToCloseOnlyWithoutModifiers)
{
    PlainParent parent (palette::navyWarm);
    auto overlay = makeOverlay (parent, { 400, 300 });

    const struct
    {
        juce::KeyPress key;
        bool used;
    } table[] = {
        { juce::KeyPress (juce::KeyPress::escapeKey), true },
        { juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0), false },
        { juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0), false },
        { juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::altModifier, 0), false },
        { juce::KeyPress (juce::KeyPress::returnKey), false },
    };

    for (const auto& entry : table)
    {
        const auto before = closeRequests;
        // keyPressed reports the key as used exactly when it also asked to close, so the two
        // expectations move together.
        EXPECT_EQ (overlay->keyPressed (entry.key), entry.used) << entry.key.getTextDescription();
        EXPECT_EQ (closeRequests - before, entry.used ? 1 : 0) << entry.key.getTextDescription();
    }

    auto silent = makeOverlay (parent, { 400, 300 }, false);
    // With no onClose callback, even a plain Escape is left unused.
    EXPECT_FALSE (silent->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
}

TEST_F (GlassOverlayTest, ClicksOutsideTheCardOrOnTheKeyAskToClose)
{
    PlainParent parent (palette::navyWarm);
    auto overlay = makeOverlay (parent, { 400, 300 });
    // The centred card gives a right edge of 700 and a bottom of 460, both exclusive. The close
    // key spans x 658 to 685 and y 174 to 201.
    const auto card = overlay->getCardBounds(); // (300, 160, 400, 300)

    // The parent is put on screen so that clicks go through real hit-testing rather than direct
    // calls.
    solvane::test::DesktopWindow window (parent);

    const struct
    {
        juce::Point<float> at;
        int requests;
        const char* what;
    } table[] = {
        { card.getCentre().toFloat(), 0, "inside the card" },
        { card.getTopLeft().toFloat(), 0, "the card's top-left corner is inside" },
        { { (float) card.getRight() - 1.0f, 200.0f }, 0, "the card's last column" },
        { { (float) card.getRight(), 200.0f }, 1, "on the right edge line: outside" },
        { { 500.0f, (float) card.getBottom() }, 1, "on the bottom edge line: outside" },
        { { 10.0f, 10.0f }, 1, "far outside" },
        { { (float) card.getRight() - 28.0f, (float) card.getY() + 28.0f }, 1, "the close key" },
    };

    for (const auto& entry : table)
    {
        const auto before = closeRequests;
        window.click (entry.at);
        EXPECT_EQ (closeRequests - before, entry.requests) << entry.what;
    }
}

TEST_F (GlassOverlayTest, CardShowsTheBlurredParentUnderTheTint)
{
    // The point (500, 500) is 10 pixels above the card's bottom edge at 510.
    const auto lowInCard = [] (const juce::Image& image) { return image.getPixelAt (500, 500); };

    // Tint 0 leaves the blurred red backdrop, and tint 1 hides it completely behind the tint
    // colour.
    for (const auto tintAlpha : { 0.0f, 1.0f })
    {
        tarn::glassTintAlpha = tintAlpha;
        PlainParent parent (juce::Colours::red);
        auto overlay = makeOverlay (parent, { 600, 400 }); // card (200, 110, 600, 400)
        // Only the overlay is painted and not the parent, so outside the card only the dimming
        // shows.
        const auto image = paintComponent (*overlay);

        // Outside the card: the parent dimmed by black at alpha 89, drawn over nothing here.
        EXPECT_EQ (solvane::test::storedPixel (image, 20, 20),
                   solvane::test::storedColour (juce::Colours::black.withAlpha ((juce::uint8) 89)));

        // Low in the card the sheen has faded: what shows is the backdrop, or the tint over it.
        const auto expected = tintAlpha == 0.0f ? juce::Colours::red : palette::navyWarm;
        const auto pixel = lowInCard (image);
        // The tolerance of 3 absorbs rounding through the blur and the compositing.
        EXPECT_NEAR (pixel.getRed(), expected.getRed(), 3) << tintAlpha;
        EXPECT_NEAR (pixel.getGreen(), expected.getGreen(), 3) << tintAlpha;
        EXPECT_NEAR (pixel.getBlue(), expected.getBlue(), 3) << tintAlpha;
    }
}

// The card's shadow at full strength over the dimmed view, as juce::DropShadow draws it
// there; drawn at the dimming colour's opacity it would come out far lighter.
TEST_F (GlassOverlayTest, CardShadowIsDrawnAtFullStrengthOverTheDimming)
{
    // A bare component with no paint, so the backdrop adds nothing under the card.
    juce::Component parent;
    parent.setSize (1000, 620);
    auto overlay = makeOverlay (parent, { 600, 400 }); // card (200, 110, 600, 400)
    const auto image = paintComponent (*overlay);

    // The reference is built from JUCE calls with the same dim alpha, card rectangle, 16-pixel
    // corner radius and shadow parameters.
    juce::Image reference (juce::Image::ARGB, 1000, 620, true, juce::SoftwareImageType());
    {
        juce::Graphics g (reference);
        g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 89));
        juce::Path card;
        card.addRoundedRectangle (juce::Rectangle<float> (200.0f, 110.0f, 600.0f, 400.0f), 16.0f);
        juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) 115), 30, { 0, 8 }).drawForPath (g, card);
    }

    // Below the card, where the shadow falls, and beside it, where it fades.
    for (const auto& at : { juce::Point<int> (500, 512), juce::Point<int> (500, 522), juce::Point<int> (196, 300) })
        EXPECT_NEAR (image.getPixelAt (at.x, at.y).getAlpha(), reference.getPixelAt (at.x, at.y).getAlpha(), 2)
            << at.toString();
}

TEST_F (GlassOverlayTest, ZeroSizedParentGivesNoBackdrop)
{
    juce::Component parent;
    // The parent is never sized, so it has nothing to snapshot.
    auto overlay = std::make_unique<tarn::GlassOverlay> (parent, std::make_unique<juce::Component>(),
                                                         juce::Point<int> (300, 200), nullptr);
    EXPECT_FALSE (overlay->getBackdrop().isValid());

    overlay->setBounds (0, 0, 400, 300);
    EXPECT_GT (solvane::test::inkedPixels (paintComponent (*overlay)), 0); // shadow, tint and outline still
}

TEST_F (GlassOverlayTest, CoversTheWholeParentAtEveryScale)
{
    // The editor's view, drawer closed and open, with the cards it shows, at their card scales.
    for (const auto viewHeight : { 360, 620 })
        for (const auto& card : { juce::Point<int> (1180, 560), juce::Point<int> (1100, 470), juce::Point<int> (960, 420) })
        {
            PlainParent parent (palette::navyWarm);
            parent.setSize (1000, viewHeight);
            auto overlay = makeOverlay (parent, card);

            // The scale fits the card into 976 wide and the view height less 12, capped at
            // 0.8228571. For example, a view 360 high with a 1180 × 560 card gives min(0.827, 348
            // / 560 = 0.621, 0.823) = 0.621.
            const auto scale = juce::jmin (976.0f / (float) card.x, (float) (viewHeight - 12) / (float) card.y, 0.8228571f);
            // The overlay must cover the parent once scaled, with no more than one unscaled pixel
            // to spare. At 0.621 the height 580 passes, since 580 × 0.6214 = 360.4, which is under
            // 360 + 0.621.
            overlay->coverParent (scale);

            EXPECT_EQ (overlay->getPosition(), juce::Point<int>());
            EXPECT_GE ((float) overlay->getWidth() * scale, 1000.0f) << viewHeight << " " << card.x;
            EXPECT_GE ((float) overlay->getHeight() * scale, (float) viewHeight) << viewHeight << " " << card.x;
            EXPECT_LT ((float) overlay->getHeight() * scale, (float) viewHeight + scale) << viewHeight << " " << card.x;
        }
}
} // namespace
