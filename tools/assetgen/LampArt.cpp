/*
 * Draws the key caps and the power pilot lamp for a part, each dark or lit, and supplies the text
 * legend a key carries. draw() sends the part named power to the pilot lamp and every other part
 * to a rounded key inside its box, looking up the key's text by exact part name. The dark state
 * draws the full seat, body and window. The lit state draws only the glow, the lit window and the
 * glowing legend, meant to go over a dark rendering of the same spot.
 */
#include "LampArt.h"

#include "Palette.h"

namespace assetgen
{
namespace
{
struct Legend
{
    const char* part;
    const char* text;
};

// Matched by exact part name; parts not listed here get no legend.
const Legend legends[] = {
    { "voice0", "TUBE" }, { "voice1", "IRON" }, { "voice2", "HOT" },
    { "char0", "I" }, { "char1", "II" }, { "char2", "III" },
    { "autolvl0", "OFF" }, { "autolvl1", "MATCH" }, { "autolvl2", "FOLLOW" },
    { "micline0", "MIC" }, { "micline1", "LINE" },
    { "micz0", "LO" }, { "micz1", "HI" },
    { "hpfpos0", "PRE" }, { "hpfpos1", "POST" },
    { "eqpos0", "PRE" }, { "eqpos1", "POST" },
    { "meter0", "IN" }, { "meter1", "DRIVE" }, { "meter2", "OUT" },
    { "cal0", "-24" }, { "cal1", "-18" }, { "cal2", "-12" },
    { "learn", "LEARN" },
    { "learnsrc0", "VOX" }, { "learnsrc1", "KICK" }, { "learnsrc2", "BASS" }, { "learnsrc3", "BUS" },
    { "ms0", "ST" }, { "ms1", "M" }, { "ms2", "S" },
    { "os0", "ZERO" }, { "os1", "2X" }, { "os2", "4X" },
    { "group0", "OFF" }, { "group1", "1" }, { "group2", "2" }, { "group3", "3" }, { "group4", "4" },
};

const juce::Colour lampGlow { 0xffffa447 };
const juce::Colour lampHot { 0xfffff0c8 };

// Sizes are fixed panel units around the box centre, so the lamp ignores how large the box is.
void drawPilotLamp (juce::Graphics& g, const Part& part, bool lit)
{
    const auto c = part.box.toFloat().getCentre();
    const auto bezel = 10.5f;
    const auto lens = 6.6f;

    // Only the dark pass draws the bezel, its shadow and the lens seat; the lit pass leaves them
    // to what is already beneath.
    if (! lit)
    {
        // Chrome bezel seated in the panel.
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.fillEllipse (juce::Rectangle<float> (bezel * 2.0f + 1.5f, bezel * 2.0f + 1.5f).withCentre (c.translated (-0.6f, 1.0f)));

        juce::ColourGradient ring (juce::Colour (0xffd9cfc4), c.x + bezel * 0.6f, c.y - bezel,
                                   juce::Colour (0xff3a302c), c.x - bezel * 0.6f, c.y + bezel, false);
        ring.addColour (0.5, juce::Colour (0xff8a7c72));
        g.setGradientFill (ring);
        g.fillEllipse (juce::Rectangle<float> (bezel * 2.0f, bezel * 2.0f).withCentre (c));

        g.setColour (juce::Colour (0xff1a1211));
        g.fillEllipse (juce::Rectangle<float> (lens * 2.0f + 1.6f, lens * 2.0f + 1.6f).withCentre (c));
    }

    const auto lensBox = juce::Rectangle<float> (lens * 2.0f, lens * 2.0f).withCentre (c);

    if (lit)
    {
        // Six translucent rings from 5.4 down to 0.9 units past the lens, largest first; at the
        // lens edge all six overlap, giving about 1 - 0.95⁶ ≈ 0.26 opacity.
        for (int i = 6; i >= 1; --i)
        {
            const auto r = lens + (float) i * 0.9f;
            g.setColour (lampGlow.withAlpha (0.05f));
            g.fillEllipse (juce::Rectangle<float> (r * 2.0f, r * 2.0f).withCentre (c));
        }

        // Radial gradient from a hot core just above and right of centre to deep orange at the
        // lens edge.
        juce::ColourGradient glass (lampHot, c.x + 1.0f, c.y - 1.5f, juce::Colour (0xffe0501c), c.x + lens, c.y + lens, true);
        glass.addColour (0.45, juce::Colour (0xffff8a2a));
        g.setGradientFill (glass);
    }
    else
    {
        juce::ColourGradient glass (juce::Colour (0xff7a2a18), c.x + 1.5f, c.y - 2.0f, juce::Colour (0xff2a0c08), c.x - lens, c.y + lens, true);
        g.setGradientFill (glass);
    }

    g.fillEllipse (lensBox);

    // Faceted jewel: a small reflection of the light above right.
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.55f : 0.35f));
    // The highlight is offset up and to the right, towards the panel's light.
    g.fillEllipse (juce::Rectangle<float> (3.2f, 2.2f).withCentre (c.translated (2.2f, -2.8f)));
}

juce::Rectangle<float> keyFace (const Part& part)
{
    // The inset leaves a 2-unit margin inside the part's box for the seat and the gap around the
    // key.
    return part.box.toFloat().reduced (2.0f, 2.0f);
}
} // namespace

juce::String LampArt::legend (const juce::String& partName)
{
    // Linear scan; the first matching entry wins.
    for (auto& l : legends)
        if (partName == l.part)
            return l.text;

    return {};
}

void LampArt::draw (juce::Graphics& g, const Part& part, const Fonts& fonts, bool lit)
{
    if (part.name == "power")
    {
        drawPilotLamp (g, part, lit);
        return;
    }

    const auto face = keyFace (part);
    const auto corner = 2.5f;
    const auto text = legend (part.name);

    if (! lit)
    {
        // Seat of the key: a dark gap around it, soft shadow below.
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        // Shadow and gap: the face grown by 1.2 and dropped by 0.8, so more of it shows below the
        // key.
        g.fillRoundedRectangle (face.expanded (1.2f).translated (0.0f, 0.8f), corner + 1.0f);

        juce::ColourGradient body (juce::Colour (0xff3b2f2b), face.getX(), face.getY(),
                                   juce::Colour (0xff1b1414), face.getX(), face.getBottom(), false);
        g.setGradientFill (body);
        g.fillRoundedRectangle (face, corner);

        g.setColour (juce::Colours::white.withAlpha (0.10f));
        // Thin highlight along the top edge, kept between the corner radii.
        g.drawLine (face.getX() + corner, face.getY() + 0.6f, face.getRight() - corner, face.getY() + 0.6f, 0.8f);
    }

    // Light window at the top of the key.
    const auto window = juce::Rectangle<float> (face.getWidth() * 0.5f, 2.4f)
                            .withCentre ({ face.getCentreX(), face.getY() + 3.8f });

    if (lit)
    {
        juce::ColourGradient wash (lampGlow.withAlpha (0.32f), face.getCentreX(), face.getY() + 2.0f,
                                   lampGlow.withAlpha (0.0f), face.getCentreX(), face.getBottom(), false);
        g.setGradientFill (wash);
        g.fillRoundedRectangle (face, corner);

        g.setColour (lampGlow.withAlpha (0.35f));
        g.fillRoundedRectangle (window.expanded (1.6f, 1.4f), 2.0f);
        g.setColour (lampHot);
        g.fillRoundedRectangle (window, 1.2f);
    }
    else
    {
        g.setColour (juce::Colour (0xff140c0a));
        g.fillRoundedRectangle (window.expanded (0.5f), 1.4f);
        g.setColour (juce::Colour (0xff4a2416));
        g.fillRoundedRectangle (window, 1.2f);
    }

    if (text.isNotEmpty())
    {
        // Legend size follows the key: a face height of 20 gives 8.4, while 30 would give 12.6 and
        // is capped at 11.5.
        const auto height = juce::jlimit (7.5f, 11.5f, face.getHeight() * 0.42f);
        // Trimming 6 from the top keeps the text below the light window, which spans 2.6 to 5.0
        // under the face's top edge.
        const auto area = face.withTrimmedTop (6.0f);
        const auto font = fonts.font (Fonts::condensedSemiBold, height, 0.06f);

        if (lit)
        {
            // The legend is a window in the key cap with the lamp behind it: it glows, and
            // the glow spills softly onto the cap around it.
            juce::GlyphArrangement glyphs;
            // Laid out as glyph outlines on one line, so the glow can be stroked around the letter
            // shapes.
            glyphs.addFittedText (font, text, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                  juce::Justification::centred, 1, 1.0f);
            juce::Path outline;
            glyphs.createPath (outline);

            // Widest, faintest stroke first; each narrower stroke adds density closer to the
            // letters before the solid fill covers them.
            for (auto [width, alpha] : { std::pair { 4.0f, 0.10f }, { 2.6f, 0.14f }, { 1.4f, 0.22f } })
            {
                g.setColour (lampGlow.withAlpha (alpha));
                g.strokePath (outline, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }

            g.setColour (juce::Colour (0xffffd9a0));
            g.fillPath (outline);
        }
        else
        {
            // Dark keys print the legend as plain cream text.
            g.setFont (font);
            g.setColour (colours::cream.withAlpha (0.82f));
            g.drawText (text, area, juce::Justification::centred, false);
        }
    }
}
} // namespace assetgen
