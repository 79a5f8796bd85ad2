/*
 * Tests the kit's glass widgets and their painters. The GlassSettings fixture covers the
 * process-wide accent and tint: their defaults, the tint's clamping and which text colour goes on
 * the accent. It captures both settings on construction and restores them in TearDown. Most
 * painting tests compare a widget's pixels against an image drawn directly with the same painter
 * function, often only inside a central area so that edges and outlines do not count. The last
 * test puts the keys in a real window to show that clicks reach them but Return and Space never
 * do.
 */
#include <uikit/FallbackText.h>
#include <uikit/Fonts.h>
#include <uikit/GlassButton.h>
#include <uikit/GlassOverlay.h>
#include <uikit/GlassPainters.h>
#include <uikit/GlassSettings.h>
#include <uikit/Palette.h>
#include <uikit/ToolKey.h>

#include "DesktopWindow.h"
#include "ImageChecks.h"
#include "JucePrinters.h"

#include <gtest/gtest.h>

namespace
{
using solvane::test::inkedPixels;
using solvane::test::paintComponent;
using solvane::test::paintImage;
using solvane::test::sameImage;
namespace palette = tarn::palette;

// Tests change the process-wide glass settings; each puts them back.
class GlassSettings : public testing::Test
{
protected:
    void TearDown() override
    {
        // Restores through the setter, since a test may have assigned the accent directly.
        tarn::setGlassAccent (accent);
        tarn::glassTintAlpha = tint;
    }

    const juce::Colour accent = tarn::glassAccent();
    const float tint = tarn::glassTintAlpha;
};

TEST_F (GlassSettings, AccentTintAndTextOnAccent)
{
    // These defaults hold in every test only because each test restores what it changed.
    EXPECT_EQ (tarn::glassAccent(), palette::amber);
    EXPECT_FLOAT_EQ (tarn::glassTintAlpha, 0.55f);

    // Pairs of given and stored values: the tint is clamped to the range 0 to 1, and a value
    // inside that range is kept as given.
    const std::pair<float, float> clamps[] = { { 1.5f, 1.0f }, { -0.2f, 0.0f }, { 0.86f, 0.86f } };

    for (const auto& [given, stored] : clamps)
    {
        tarn::setGlassTintAlpha (given);
        EXPECT_FLOAT_EQ (tarn::glassTintAlpha, stored) << given;
    }

    // Dark text on a light accent, white on a dark one.
    const std::pair<juce::Colour, juce::Colour> texts[] = {
        { palette::orange, palette::navyDeepWarm },
        { palette::amber, palette::navyDeepWarm },
        { palette::navy, juce::Colours::white },
    };

    for (const auto& [accentColour, text] : texts)
    {
        // Writes the accent through the reference, bypassing setGlassAccent. textOnAccent reads
        // whatever accent is current.
        tarn::glassAccentRef() = accentColour;
        EXPECT_EQ (tarn::textOnAccent(), text) << accentColour.toString();
    }
}

TEST_F (GlassSettings, KeyColoursInEachState)
{
    tarn::setGlassAccent (palette::orange);

    const struct
    {
        bool highlighted, down, enabled, accent, on;
        juce::uint32 fill, outline, text;
        const char* what;
    } table[] = {
        // Faded by 0.4 when disabled: wash 0.06 x 0.4 (byte 6), text 224 x 0.4 (byte 90).
        { false, false, false, false, false, 0x06f4e7ce, 0x12f4e7ce, 0x5af5eee8, "disabled plain" },
        { false, false, true, false, false, 0x0ff4e7ce, 0x2ef4e7ce, 0xe0f5eee8, "plain" },
        { true, false, true, false, false, 0x1af4e7ce, 0x2ef4e7ce, 0xe0f5eee8, "highlighted plain" },
        { true, true, true, false, true, 0x29f4e7ce, 0x52f4e7ce, 0xfff5eee8, "selected" },
        // Orange brightened by 0.12 (255, 164, 80), then darkened by 0.15 (221, 142, 69).
        { true, true, true, true, false, 0xffdd8e45, 0x2ef4e7ce, 0xff171213, "highlighted, pressed accent" },
        { false, false, true, true, false, 0xffff9a3c, 0x2ef4e7ce, 0xff171213, "accent" },
        { false, false, false, true, false, 0x66ff9a3c, 0x12f4e7ce, 0x66171213, "disabled accent" },
    };

    for (const auto& entry : table)
    {
        // The table's flags are passed in order. In the disabled accent row the accent fill is
        // faded to 255 × 0.4 = 102 alpha, and its text gets the same alpha.
        const auto colours = tarn::glassKeyColours (entry.highlighted, entry.down, entry.enabled, entry.accent, entry.on);
        EXPECT_EQ (colours.fill.getARGB(), entry.fill) << entry.what;
        EXPECT_EQ (colours.outline.getARGB(), entry.outline) << entry.what;
        EXPECT_EQ (colours.text.getARGB(), entry.text) << entry.what;
    }
}

TEST_F (GlassSettings, GlassButtonPaintsItsKeyInsetByOnePixel)
{
    tarn::setGlassAccent (palette::orange);
    tarn::GlassButton button ("START");
    button.accent = true;
    // At 110 × 34, with a one-pixel inset on each side, the key spans 108 × 32.
    button.setBounds (0, 0, 110, 34);

    const auto expected = paintImage (110, 34, [] (juce::Graphics& g)
    {
        // The key is drawn directly with a state matching the button's: enabled accent, neither
        // highlighted nor pressed.
        tarn::drawGlassKey (g, { 1.0f, 1.0f, 108.0f, 32.0f }, "START", false, false, true, true, false, 14.0f);
    });

    const auto painted = paintComponent (button);
    EXPECT_TRUE (sameImage (painted, expected));
    // Column 0 lies in the inset, so nothing is painted there.
    EXPECT_EQ (painted.getPixelAt (0, 17).getAlpha(), 0);
    // Column 8, half way down, is well inside the key and away from its corners, so it shows the
    // plain accent fill.
    EXPECT_EQ (painted.getPixelAt (8, 17).getARGB(), palette::orange.getARGB());
}

TEST (GlassPainters, TextAnchorsAtLeftCentreOrRight)
{
    const auto font = tarn::fontFor (tarn::typeface::condensedSemiBold, 11.0f, 0.08f);
    const juce::String text = juce::String::fromUTF8 ("A \xe2\x86\x92 B");
    // The advance width that the expected edges below are derived from.
    const auto width = tarn::textWidth (font, text);

    for (const auto anchorKind : { tarn::anchor::left, tarn::anchor::centre, tarn::anchor::right })
    {
        const auto image = paintImage (200, 30, [&] (juce::Graphics& g)
        {
            tarn::drawTextAnchored (g, text, 100.0f, 0.0f, 30.0f, anchorKind, font, juce::Colours::white);
        });

        // Sentinels: if nothing is inked, first stays 200 and last stays −1, and the span check
        // then fails.
        int first = 200, last = -1;

        for (int x = 0; x < 200; ++x)
            if (inkedPixels (image, { x, 0, 1, 30 }) > 0)
            {
                first = juce::jmin (first, x);
                last = x;
            }

        // The advance starts at the anchor for left, half a width before it for centre, and a full
        // width before it for right. For example, a width of 40 centred puts the left edge at 80.
        const auto left = anchorKind == tarn::anchor::left ? 100.0f : anchorKind == tarn::anchor::centre ? 100.0f - width / 2.0f
                                                                                                          : 100.0f - width;
        // The ink lies within the text's advance, never shortened: side bearings are under 2 pixels.
        EXPECT_GE ((float) first, left - 1.0f) << anchorKind;
        EXPECT_LE ((float) last, left + width) << anchorKind;
        // The ink must nearly fill the advance, which catches text cut short or replaced.
        EXPECT_GT ((float) (last - first), width - 4.0f) << anchorKind;
    }
}

struct ToolKeyCase
{
    bool toggles, on, enabled, highlighted;
};

juce::Image paintToolKey (const ToolKeyCase& state, const char* glyph = nullptr)
{
    // The key is always labelled "A". The glyph string, when one is given, is what it draws
    // instead of plain text.
    tarn::parts::ToolKey key ("A", state.toggles);
    key.glyph = glyph;
    key.setToggleState (state.on, juce::dontSendNotification);
    key.setEnabled (state.enabled);
    key.setBounds (0, 0, 24, 23);

    // The key is highlighted by setting its state directly, with no mouse involved.
    if (state.highlighted)
        key.setState (juce::Button::buttonOver);

    return paintComponent (key);
}

TEST (ToolKey, FillOutlineAndInkFollowItsState)
{
    const auto ink = palette::greyLightWarm;

    const struct
    {
        ToolKeyCase state;
        juce::Colour edge; // at the left edge, half way down
        juce::Colour textInk;
        const char* what;
    } table[] = {
        { { true, true, true, false }, palette::paperWarm, palette::navyDeepWarm, "toggled on: filled" },
        { { false, true, true, false }, {}, ink, "on but not a toggling key" },
        { { true, false, true, true }, palette::steelWarm, ink, "highlighted: outlined" },
        { { true, false, false, true }, {}, ink.withMultipliedAlpha (0.35f), "disabled: no outline, faded ink" },
        { { true, false, true, false }, {}, ink, "plain" },
    };

    for (const auto& entry : table)
    {
        const auto image = paintToolKey (entry.state);
        // A default juce::Colour is transparent, so rows with no fill and no outline expect a zero
        // pixel at the edge.
        EXPECT_EQ (image.getPixelAt (0, 11).getARGB(), entry.edge.getARGB()) << entry.what;

        // The text is "A" in the key's centre, in the ink.
        auto expected = paintImage (24, 23, [&] (juce::Graphics& g)
        {
            // Only a toggling key that is on draws the filled rounded rectangle behind the text.
            if (entry.state.toggles && entry.state.on)
            {
                g.setColour (palette::paperWarm);
                g.fillRoundedRectangle (0.0f, 0.0f, 24.0f, 23.0f, 3.0f);
            }

            tarn::drawTextAnchored (g, "A", 12.0f, 0.0f, 23.0f, tarn::anchor::centre,
                                    tarn::fontFor (tarn::typeface::condensedSemiBold, 11.0f, 0.08f), entry.textInk);
        });

        // Only the centre is compared, keeping the outline at the key's edges out of the
        // comparison.
        const juce::Rectangle<int> centre { 6, 4, 12, 15 };
        EXPECT_TRUE (sameImage (image.getClippedImage (centre).createCopy(), expected.getClippedImage (centre).createCopy()))
            << entry.what;
    }
}

TEST (ToolKey, TopBarGlyphsComeFromTheSymbolTypeface)
{
    // A code point no typeface maps draws the missing-glyph box.
    const auto box = paintImage (24, 23, [] (juce::Graphics& g)
    {
        tarn::drawToolGlyph (g, { 24.0f, 23.0f }, juce::Colours::white, "\xf4\x8f\xbf\xbd", 15.0f);
    });

    for (const char* glyph : { "\xe2\x80\xb9", "\xe2\x80\xba", "\xe2\x9f\xb2", "\xe2\x86\xb6", "\xe2\x86\xb7", "\xe2\x98\xb0" })
    {
        const auto image = paintToolKey ({ false, false, true, false }, glyph);
        // Each glyph must ink more than 8 pixels and differ from the missing-glyph box, so a
        // missing mapping cannot pass by drawing the box.
        EXPECT_GT (inkedPixels (image), 8) << glyph;
        EXPECT_FALSE (sameImage (image, box)) << glyph;
    }
}

// Keys live in a window whose own component takes the keyboard, as an editor does.
struct FocusHost : juce::Component
{
    FocusHost()
    {
        // The host, not the keys, is meant to hold the keyboard.
        setWantsKeyboardFocus (true);
        setSize (300, 60);
    }
};

TEST (KeyFocus, KeysNeverTakeTheKeyboardSoReturnNeverPressesThem)
{
    FocusHost host;
    tarn::parts::ToolKey toolKey ("undo", false);
    tarn::GlassButton glassButton ("START");
    tarn::GlassOverlay::CloseButton closeKey;

    juce::Button* const keys[] = { &toolKey, &glassButton, &closeKey };
    int clicks[3] = {};

    for (int i = 0; i < 3; ++i)
    {
        // The keys are 80 wide at 90-pixel steps, so their bounds never overlap and each click
        // lands on one key.
        keys[i]->setBounds (10 + 90 * i, 10, 80, 40);
        // Each key counts its own clicks through the captured index.
        keys[i]->onClick = [&clicks, i] { ++clicks[i]; };
        host.addAndMakeVisible (*keys[i]);
    }

    solvane::test::DesktopWindow window (host);
    host.grabKeyboardFocus();
    // Without host focus, the check that Return and Space press nothing would prove nothing.
    ASSERT_TRUE (host.hasKeyboardFocus (false)) << "the test's window could not take the keyboard";

    for (int i = 0; i < 3; ++i)
    {
        window.click (keys[i]->getBounds().getCentre().toFloat());
        EXPECT_EQ (clicks[i], 1) << keys[i]->getName();
        EXPECT_FALSE (keys[i]->hasKeyboardFocus (false)) << keys[i]->getName();

        // Return and Space meant for the host: whoever has the keyboard, none of our keys fires.
        window.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
        window.pressKey (juce::KeyPress (juce::KeyPress::spaceKey));
        // Runs the message loop so that any click these keys would trigger asynchronously is
        // counted before the check.
        solvane::test::DesktopWindow::runMessageLoop (30);
        EXPECT_EQ (clicks[i], 1) << keys[i]->getName();
    }
}
} // namespace
