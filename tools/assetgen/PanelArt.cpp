/*
 * Paints the panel's background art in a fixed 1000 by 580 unit space at any pixel scale, and cuts
 * lit lamp frames from it. renderBase draws the chassis, textures those pixels, then paints the
 * face, drawer, knob scales, VU meter, readout windows, advanced key and unlit lamps on top, all
 * under one scale transform. Positions come from the layout and type from the fonts given to the
 * constructor; a missing part or empty box is skipped rather than drawn. At scales below 1.5, knob
 * labels are placed by scaleLabelOffset, standsOnAnotherKnob and besideNeighbour, which step
 * outward in quarter units until a label's box clears the ticks and the other knobs. lampStrip
 * repaints one lamp lit over a copy of the base, grades it with grade, and keeps only the pixels
 * the light changed.
 */
#include "PanelArt.h"

#include "ImageTools.h"
#include "LampArt.h"
#include "Palette.h"
#include "ScalePrint.h"

#include <cmath>

namespace assetgen
{
namespace
{
// Panel size in units; every draw call works in these units, and renderBase scales them to pixels.
constexpr float panelWidth = 1000.0f;
constexpr float panelHeight = 580.0f;
// The y at which the drawer tray begins; the face plate sits above it and casts its shadow across
// it.
constexpr float drawerTop = 322.0f;

// Ordinary print is slightly translucent, so the metal shows through it.
const juce::Colour printColour = colours::cream.withAlpha (0.86f);
const juce::Colour accentPrint = colours::orange.withAlpha (0.92f);

// One knob's printed scale. choices > 0 selects the stepped form, which reads steps; otherwise
// ticks and labels are used.
struct KnobScale
{
    // Key looked up with layout.find; if the layout has no such part, the whole scale is skipped.
    const char* part;
    // Printed centred under the knob, below its end labels.
    const char* caption;
    int choices;                          // stepped knobs: one tick and label per choice
    int ticks;                            // continuous knobs: evenly spaced ticks
    std::vector<std::pair<float, const char*>> labels; // continuous: (value 0..1, text)
    std::vector<const char*> steps;       // stepped: the label of each choice
};

// Built once, on the first call, and shared by every later render.
const std::vector<KnobScale>& knobScales()
{
    static const std::vector<KnobScale> scales {
        { "gain", "GAIN", 11, 0, {}, { "0", "5", "10", "15", "20", "25", "30", "35", "40", "45", "50" } },
        { "trim", "TRIM", 0, 11, { { 0.0f, "-10" }, { 0.5f, "0" }, { 1.0f, "+10" } }, {} },
        { "tilt", "DRIVE TILT", 0, 13, { { 0.0f, "LOW" }, { 0.5f, "0" }, { 1.0f, "HIGH" } }, {} },
        { "hpf", "HPF", 5, 0, {}, { "OFF", "50", "80", "160", "300" } },
        { "output", "OUTPUT", 0, 9, { { 0.0f, "-20" }, { 0.25f, "-10" }, { 0.5f, "0" }, { 0.75f, "+10" }, { 1.0f, "+20" } }, {} },
        { "mix", "MIX", 0, 11, { { 0.0f, "DRY" }, { 0.5f, "50" }, { 1.0f, "WET" } }, {} },
        { "eq0_gain", "GAIN", 0, 7, { { 0.0f, "-15" }, { 0.5f, "0" }, { 1.0f, "+15" } }, {} },
        { "eq1_gain", "GAIN", 0, 7, { { 0.0f, "-15" }, { 0.5f, "0" }, { 1.0f, "+15" } }, {} },
        { "eq2_gain", "GAIN", 0, 7, { { 0.0f, "-15" }, { 0.5f, "0" }, { 1.0f, "+15" } }, {} },
        { "eq0_freq", "FREQ", 4, 0, {}, { "35", "60", "110", "220" } },
        { "eq1_freq", "FREQ", 6, 0, {}, { "360", "700", "1.6K", "3.2K", "4.8K", "7.2K" } },
        { "eq2_freq", "FREQ", 3, 0, {}, { "8K", "12K", "16K" } },
        { "drift", "DRIFT", 0, 11, { { 0.0f, "0" }, { 1.0f, "10" } }, {} },
        { "noise", "NOISE", 0, 11, { { 0.0f, "0" }, { 1.0f, "10" } }, {} },
    };
    return scales;
}

// The angle the strip shows for a value: the frame the panel picks, not the exact value.
float angleForValue (float value, int frames)
{
    return knobAngleForFrame (vandrel::ui::knobFrameForValue (value, frames), frames);
}

// 0 degrees points straight up and angles grow clockwise, because screen y grows downward: degrees
// 90 and radius 10 give (centre.x + 10, centre.y).
juce::Point<float> polar (juce::Point<float> centre, float radius, float degrees)
{
    const auto a = juce::degreesToRadians (degrees);
    return { centre.x + std::sin (a) * radius, centre.y - std::cos (a) * radius };
}
} // namespace

PanelArt::PanelArt (const Layout& l, const Fonts& f, const juce::File& resources)
    : layout (l), fonts (f)
{
    // Returns an empty pointer when the file is missing or is not XML, so wordmark and maker may
    // be null; drawFaceDetails checks both before drawing.
    auto load = [&] (const char* name) -> std::unique_ptr<juce::Drawable>
    {
        if (const auto xml = juce::parseXML (resources.getChildFile (name)))
            return juce::Drawable::createFromSVG (*xml);

        return {};
    };

    wordmark = load ("wordmark-cream.svg");
    maker = load ("tarn-horizontal-reversed.svg");
}

void PanelArt::print (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height,
                      juce::Justification justification, juce::Colour colour, float spacing) const
{
    // Screen print on anodised metal: the ink stands a hair above the surface.
    g.setFont (fonts.font (Fonts::condensedSemiBold, height, spacing));
    // The shadow's alpha follows the ink's: with printColour (alpha 0.86) it is 0.45 × 0.86 ≈
    // 0.39. It is drawn 0.6 units lower and first, so the ink covers all but its lower edge.
    g.setColour (juce::Colours::black.withAlpha (0.45f * colour.getFloatAlpha()));
    g.drawText (text, area.translated (0.0f, 0.6f), justification, false);
    g.setColour (colour);
    g.drawText (text, area, justification, false);
}

juce::Point<float> PanelArt::scaleLabelOffset (const ScalePrint& print, float scale, float degrees, float labelRadius,
                                              float tickOut, float clearance) const
{
    // The larger print must not reach into the ticks, so a label moves out until its box is
    // clear of the tick ring: along its angle at the sides and top, and straight down below
    // the knob, centred under its tick's end rather than beyond it, because the neighbouring
    // knob's end label sits at the same height.
    const auto box = juce::Rectangle<float> (print.ink.getWidth(), print.pixels / scale);
    // Because 0 degrees is straight up, any angle past ±90 puts the label in the lower half of the
    // knob.
    const auto below = std::abs (degrees) > 90.0f;
    const auto clearOf = tickOut + clearance;
    juce::Point<float> at;

    // 80 quarter-unit steps reach 19.75 units past the start. If no step is clear, the last
    // position tried is returned.
    for (int step = 0; step < 80; ++step)
    {
        const auto out = (float) step * 0.25f;
        // Below the knob, x stays at the tick end's x and only y moves down. Elsewhere the label
        // slides outward along its own angle.
        at = below ? juce::Point<float> (polar ({}, tickOut, degrees).x, polar ({}, labelRadius, degrees).y + out)
                   : polar ({}, labelRadius + out, degrees);
        const auto placed = box.withCentre (at);
        // The box's nearest point to the knob centre: the centre clamped into the box. If the
        // centre lies inside the box, this is the centre itself and its distance is 0.
        const auto nearest = juce::Point<float> (juce::jlimit (placed.getX(), placed.getRight(), 0.0f),
                                                 juce::jlimit (placed.getY(), placed.getBottom(), 0.0f));

        // For example, with tickOut 31.5 and a clearance of 3, the box's nearest corner or edge
        // must be at least 34.5 units from the centre.
        if (nearest.getDistanceFromOrigin() >= clearOf)
            break;
    }

    return at;
}

juce::Point<float> PanelArt::besideNeighbour (const Part& own, const ScalePrint& print, float scale, float degrees,
                                              float labelRadius, float tickOut) const
{
    // A unit and a half clear of the ticks, and lifted away from the line between the two
    // knobs (where the neighbour is widest) no further than it must be to stay whole beside it:
    // at each height, as close in beside the ticks as they let it stand.
    constexpr float clearance = 1.5f;
    // The starting row: the usual outward placement, but with only 1.5 units of clearance instead
    // of 3.
    const auto level = scaleLabelOffset (print, scale, degrees, labelRadius, tickOut, clearance);
    // A label level with the centre (y of 0) counts as above and moves up.
    const auto away = level.y <= 0.0f ? -1.0f : 1.0f;
    // The label stays on the side of the knob where it started: left for negative x, right
    // otherwise.
    const auto side = level.x < 0.0f ? -1.0f : 1.0f;
    const auto halfWidth = print.ink.getWidth() * 0.5f;
    juce::Point<float> offset = level;

    // Up to 25 rows, a quarter unit apart, moving away from the centre line: at most 6 units up or
    // down.
    for (int step = 0; step <= 24; ++step)
    {
        const auto y = level.y + away * (float) step * 0.25f;

        // Within a row, the label starts with its inner edge on the knob's vertical centre line
        // and steps outward until it clears the tick ring. If it never clears, the last x tried
        // (just under labelRadius + halfWidth) is kept.
        for (auto x = halfWidth; x < labelRadius + halfWidth; x += 0.25f)
        {
            offset = { side * x, y };
            const auto box = print.box (offset, scale);
            const auto nearest = juce::Point<float> (juce::jlimit (box.getX(), box.getRight(), 0.0f),
                                                     juce::jlimit (box.getY(), box.getBottom(), 0.0f));

            if (nearest.getDistanceFromOrigin() >= tickOut + clearance)
                break;
        }

        // The first row whose box stays off every other knob is kept. If none does, the offset
        // from the last row and x tried is returned.
        if (! standsOnAnotherKnob (own, print.box (own.centre + offset, scale)))
            break;
    }

    return offset;
}

bool PanelArt::standsOnAnotherKnob (const Part& own, juce::Rectangle<float> label) const
{
    // A unit past the knob's radius: its strip's soft edge, which the print must not touch.
    for (auto* knob : layout.knobs())
    {
        // Own knob is matched by address, so it must be the same object that layout.knobs()
        // yields.
        if (knob == &own)
            continue;

        // The nearest point of the label's box to this knob's centre. For a knob of radius 20
        // centred at (100, 100), a box whose right edge is at x 79 on the same height is 21 away,
        // which is not under 21, so it does not count.
        const auto nearest = juce::Point<float> (juce::jlimit (label.getX(), label.getRight(), knob->centre.x),
                                                 juce::jlimit (label.getY(), label.getBottom(), knob->centre.y));

        if (nearest.getDistanceFrom (knob->centre) < knob->radius + 1.0f)
            return true;
    }

    return false;
}

void PanelArt::drawChassis (juce::Graphics& g) const
{
    // The case behind everything.
    g.setColour (juce::Colour (0xff0d0a0a));
    // Fills the whole panel first, so any area the plates leave uncovered shows the case colour.
    g.fillRect (0.0f, 0.0f, panelWidth, panelHeight);

    // Drawer tray: a darker, deeper plate under the face.
    const auto tray = juce::Rectangle<float> (6.0f, drawerTop, panelWidth - 12.0f, panelHeight - drawerTop - 5.0f);
    juce::ColourGradient trayFill (juce::Colour (0xff221b1b), 0.0f, tray.getY(),
                                   juce::Colour (0xff171212), 0.0f, tray.getBottom(), false);
    g.setGradientFill (trayFill);
    g.fillRoundedRectangle (tray, 4.0f);

    // Face plate ("door").
    const auto door = layout.door.isEmpty() ? juce::Rectangle<float> (6.0f, 5.0f, 988.0f, 312.0f) : layout.door;
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    // Shadow: the door shape 3 units lower and 1 unit larger, drawn before the face so only its
    // lower rim shows.
    g.fillRoundedRectangle (door.translated (0.0f, 3.0f).expanded (1.0f), 6.0f);

    // Light runs from the top-right corner to the bottom-left, as it does on the screws, drawer
    // plates and meter bezel.
    juce::ColourGradient face (juce::Colour (0xff3d3330), door.getRight(), door.getY(),
                               juce::Colour (0xff241d1c), door.getX(), door.getBottom(), false);
    face.addColour (0.55, juce::Colour (0xff2f2725));
    g.setGradientFill (face);
    g.fillRoundedRectangle (door, 5.0f);
}

void PanelArt::applyMetalTexture (juce::Image& image, float scale) const
{
    // Bead-blasted, lightly brushed anodising: fine speckle over long horizontal grain.
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < data.height; ++y)
    {
        auto* row = data.getLinePointer (y);
        // Noise is sampled at each pixel's centre in panel units, so the pattern lands at the same
        // places at every render scale.
        const auto py = ((float) y + 0.5f) / scale;

        for (int x = 0; x < data.width; ++x)
        {
            const auto px = ((float) x + 0.5f) / scale;
            // x is sampled 0.035 per unit and y 1.3 per unit, so the grain changes slowly across
            // and quickly down: long horizontal streaks.
            const auto grain = valueNoise (px * 0.035f, py * 1.3f, 11u) - 0.5f;
            const auto mottle = valueNoise (px * 0.012f, py * 0.02f, 23u) - 0.5f;
            // One speckle value per half-unit cell, taken from integer cell coordinates.
            const auto speckle = hashUnit ((int) (px * 2.0f), (int) (py * 2.0f), 5u) - 0.5f;
            // Every colour channel is multiplied by the same factor, which brightens or darkens
            // the pixel without changing its hue. Results are clamped to 0..255 and alpha is left
            // as it was.
            const auto factor = 1.0f + 0.07f * grain + 0.06f * mottle + 0.05f * speckle;

            auto* p = reinterpret_cast<juce::PixelARGB*> (row + x * data.pixelStride);
            const auto r = juce::jlimit (0, 255, juce::roundToInt ((float) p->getRed() * factor));
            const auto gg = juce::jlimit (0, 255, juce::roundToInt ((float) p->getGreen() * factor));
            const auto b = juce::jlimit (0, 255, juce::roundToInt ((float) p->getBlue() * factor));
            p->setARGB (p->getAlpha(), (juce::uint8) r, (juce::uint8) gg, (juce::uint8) b);
        }
    }
}

void PanelArt::drawScrew (juce::Graphics& g, juce::Point<float> c, float r, float slotAngle) const
{
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // Drop shadow 1 unit wider all round, shifted 0.5 left and 0.9 down, drawn before the head so
    // only its lower-left edge shows.
    g.fillEllipse (juce::Rectangle<float> (r * 2.0f + 2.0f, r * 2.0f + 2.0f).withCentre (c.translated (-0.5f, 0.9f)));

    // Light from the upper right, as on the face plate.
    juce::ColourGradient head (juce::Colour (0xffcfc4b8), c.x + r * 0.6f, c.y - r * 0.7f,
                               juce::Colour (0xff2e2623), c.x - r * 0.6f, c.y + r * 0.7f, false);
    head.addColour (0.5, juce::Colour (0xff7c6f66));
    g.setGradientFill (head);
    g.fillEllipse (juce::Rectangle<float> (r * 2.0f, r * 2.0f).withCentre (c));

    // Hex socket.
    juce::Path socket;
    // slotAngle turns the hexagon by that many radians, so each screw head can sit at its own
    // angle.
    socket.addPolygon (c, 6, r * 0.42f, slotAngle);
    g.setColour (juce::Colour (0xff171110));
    g.fillPath (socket);
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    // The socket outline is drawn 0.3 right and 0.4 down, so a light edge shows along one side of
    // the recess.
    g.strokePath (socket, juce::PathStrokeType (0.4f), juce::AffineTransform::translation (0.3f, 0.4f));
}

void PanelArt::drawFaceDetails (juce::Graphics& g) const
{
    // Same fallback as drawChassis. Every other position in this method is fixed in panel units,
    // except the distortion caption.
    const auto door = layout.door.isEmpty() ? juce::Rectangle<float> (6.0f, 5.0f, 988.0f, 312.0f) : layout.door;

    // Edge bevel: a highlight along the top and right, shade along the bottom.
    g.setColour (juce::Colours::white.withAlpha (0.13f));
    g.drawLine (door.getX() + 6.0f, door.getY() + 0.8f, door.getRight() - 6.0f, door.getY() + 0.8f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.drawLine (door.getX() + 6.0f, door.getBottom() - 0.8f, door.getRight() - 6.0f, door.getBottom() - 0.8f, 1.2f);

    // One screw 14 units in from each corner, each with a different socket angle.
    drawScrew (g, { door.getX() + 14.0f, door.getY() + 14.0f }, 5.0f, 0.3f);
    drawScrew (g, { door.getRight() - 14.0f, door.getY() + 14.0f }, 5.0f, 1.1f);
    drawScrew (g, { door.getX() + 14.0f, door.getBottom() - 14.0f }, 5.0f, 0.7f);
    drawScrew (g, { door.getRight() - 14.0f, door.getBottom() - 14.0f }, 5.0f, 0.1f);

    // Wordmark and maker, printed from the brand's own drawings.
    if (wordmark != nullptr)
        wordmark->drawWithin (g, { 70.0f, 54.0f, 130.0f, 27.0f }, juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid, 0.95f);

    print (g, "THREE-VOICE CHARACTER PREAMP", { 70.0f, 88.0f, 140.0f, 10.0f }, 8.5f, juce::Justification::left, printColour.withAlpha (0.7f), 0.14f);

    if (maker != nullptr)
        maker->drawWithin (g, { 70.0f, 110.0f, 100.0f, 11.0f }, juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid, 0.6f);

    // Cooling slots, milled through the plate.
    for (int i = 0; i < 6; ++i)
    {
        // Six slots 9 units apart, from y 246 down to the last one ending at y 295.
        const auto slot = juce::Rectangle<float> (34.0f, 246.0f + (float) i * 9.0f, 92.0f, 4.0f);
        g.setColour (juce::Colour (0xff080606));
        g.fillRoundedRectangle (slot, 2.0f);
        g.setColour (juce::Colours::white.withAlpha (0.09f));
        // Light under each slot and shade above it, so the slot reads as cut into the plate.
        g.drawLine (slot.getX() + 2.0f, slot.getBottom() + 0.6f, slot.getRight() - 2.0f, slot.getBottom() + 0.6f, 0.8f);
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.drawLine (slot.getX() + 2.0f, slot.getY() - 0.4f, slot.getRight() - 2.0f, slot.getY() - 0.4f, 0.8f);
    }

    // Voice keys sit in a recessed tray.
    print (g, "STAGE", { 206.0f, 36.0f, 188.0f, 11.0f }, 10.0f, juce::Justification::centred, printColour, 0.25f);
    print (g, "CHARACTER", { 206.0f, 95.0f, 86.0f, 12.0f }, 9.5f, juce::Justification::right, printColour, 0.16f);
    print (g, "POWER", { 143.0f, 212.0f, 50.0f, 10.0f }, 8.5f, juce::Justification::centred, printColour, 0.2f);
    print (g, "AUTO LEVEL", { 791.0f, 54.0f, 134.0f, 11.0f }, 10.0f, juce::Justification::centred, printColour, 0.25f);
    // Only when the layout has a distortion readout: the caption is 11 units tall and sits 16
    // units above the box's top.
    if (! layout.thdBox.isEmpty())
        print (g, "DISTORTION", layout.thdBox.withHeight (11.0f).translated (0.0f, -16.0f), 9.0f,
               juce::Justification::centred, printColour, 0.3f);
}

void PanelArt::drawDrawer (juce::Graphics& g) const
{
    struct Section
    {
        const char* title;
        float x1, x2;
    };

    // Five plates across the drawer, with 4 to 6 units of tray showing between neighbours.
    static const Section sections[] = {
        { "INPUT", 16.0f, 172.0f },
        { "EQ", 178.0f, 558.0f },
        { "METER", 562.0f, 720.0f },
        { "STEREO", 724.0f, 842.0f },
        { "CONSOLE", 846.0f, 988.0f },
    };

    for (auto& s : sections)
    {
        // Each plate starts 8 units below drawerTop and is 580 − 322 − 20 = 238 units tall, so it
        // ends at y 568.
        const auto area = juce::Rectangle<float> (s.x1, drawerTop + 8.0f, s.x2 - s.x1, panelHeight - drawerTop - 20.0f);
        juce::ColourGradient plate (juce::Colour (0xff2c2422), area.getRight(), area.getY(),
                                    juce::Colour (0xff1f1919), area.getX(), area.getBottom(), false);
        g.setGradientFill (plate);
        g.fillRoundedRectangle (area, 3.0f);
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.drawRoundedRectangle (area.expanded (0.5f), 3.5f, 1.0f);
        g.setColour (juce::Colours::white.withAlpha (0.06f));
        g.drawLine (area.getX() + 3.0f, area.getY() + 0.7f, area.getRight() - 3.0f, area.getY() + 0.7f, 0.8f);

        print (g, s.title, { area.getX() + 8.0f, area.getY() + 5.0f, area.getWidth() - 16.0f, 11.0f }, 10.5f,
               juce::Justification::left, accentPrint, 0.3f);
    }

    // The face plate overhangs the drawer: its shadow falls across the top of the plates.
    juce::ColourGradient overhang (juce::Colours::black.withAlpha (0.55f), 0.0f, drawerTop - 4.0f,
                                   juce::Colours::black.withAlpha (0.0f), 0.0f, drawerTop + 22.0f, false);
    g.setGradientFill (overhang);
    g.fillRect (6.0f, drawerTop - 4.0f, panelWidth - 12.0f, 26.0f);

    // Row labels beside keys that carry no legend, or whose row needs a name.
    struct Label
    {
        const char* text;
        juce::Rectangle<float> area;
        juce::Justification just;
    };

    // Fixed positions in panel units, matched to where the panel places its keys; all are printed
    // the same size and colour.
    const Label labels[] = {
        { "SOURCE", { 22.0f, 371.0f, 60.0f, 12.0f }, juce::Justification::right },
        { "MIC Z", { 22.0f, 403.0f, 60.0f, 12.0f }, juce::Justification::right },
        { "PAD -20", { 22.0f, 435.0f, 100.0f, 12.0f }, juce::Justification::right },
        { "PHASE", { 22.0f, 467.0f, 100.0f, 12.0f }, juce::Justification::right },
        { "HPF", { 22.0f, 499.0f, 60.0f, 12.0f }, juce::Justification::right },
        { "EQ IN", { 186.0f, 365.0f, 40.0f, 12.0f }, juce::Justification::right },
        { "PLACE", { 400.0f, 365.0f, 54.0f, 12.0f }, juce::Justification::right },
        { "SHOW", { 572.0f, 366.0f, 134.0f, 11.0f }, juce::Justification::left },
        { "CAL  dBFS", { 572.0f, 422.0f, 134.0f, 11.0f }, juce::Justification::left },
        { "LEARN FOR", { 572.0f, 479.0f, 94.0f, 12.0f }, juce::Justification::left },
        { "DELTA", { 736.0f, 407.0f, 58.0f, 12.0f }, juce::Justification::right },
        { "CLIP", { 736.0f, 437.0f, 58.0f, 12.0f }, juce::Justification::right },
        { "OVERSAMPLING", { 733.0f, 478.0f, 98.0f, 11.0f }, juce::Justification::left },
        { "CHANNEL", { 852.0f, 451.0f, 82.0f, 12.0f }, juce::Justification::right },
        { "AUTO", { 852.0f, 477.0f, 82.0f, 12.0f }, juce::Justification::right },
        { "LINK", { 852.0f, 503.0f, 82.0f, 12.0f }, juce::Justification::right },
        { "GROUP", { 855.0f, 512.0f, 60.0f, 11.0f }, juce::Justification::left },
    };

    for (auto& l : labels)
        print (g, l.text, l.area, 9.0f, l.just, printColour, 0.14f);

    // Band names with a bracket over each pair of EQ knobs.
    const struct { const char* name; const char* gain; const char* freq; } bands[] = {
        { "LOW", "eq0_gain", "eq0_freq" }, { "MID", "eq1_gain", "eq1_freq" }, { "HIGH", "eq2_gain", "eq2_freq" }
    };

    for (auto& band : bands)
    {
        const auto* gainPart = layout.find (band.gain);
        const auto* freqPart = layout.find (band.freq);

        // A band whose gain or frequency knob is missing from the layout gets no name and no
        // bracket.
        if (gainPart == nullptr || freqPart == nullptr)
            continue;

        // The bracket reaches 14 units past the gain knob's centre on the left and past the
        // frequency knob's centre on the right.
        const auto x1 = gainPart->centre.x - 14.0f;
        const auto x2 = freqPart->centre.x + 14.0f;
        const auto y = 409.0f;
        print (g, band.name, { x1, y - 6.0f, x2 - x1, 11.0f }, 10.0f, juce::Justification::centred, accentPrint, 0.3f);
        // Measured with the same font settings print uses for the name (size 10, spacing 0.3), so
        // the line breaks exactly around the printed text, with 4 units of gap on each side.
        const auto textWidth = fonts.font (Fonts::condensedSemiBold, 10.0f, 0.3f).getStringWidthFloat (band.name);
        const auto mid = (x1 + x2) * 0.5f;
        g.setColour (printColour.withAlpha (0.45f));
        g.drawLine (x1, y, mid - textWidth * 0.5f - 4.0f, y, 0.8f);
        g.drawLine (mid + textWidth * 0.5f + 4.0f, y, x2, y, 0.8f);
        // Short legs, 4 units long, drop from each end of the bracket toward the knobs.
        g.drawLine (x1, y, x1, y + 4.0f, 0.8f);
        g.drawLine (x2, y, x2, y + 4.0f, 0.8f);
    }
}

void PanelArt::drawKnobScales (juce::Graphics& g, float pictureScale) const
{
    for (auto& scale : knobScales())
    {
        const auto* part = layout.find (scale.part);

        if (part == nullptr)
            continue;

        const auto c = part->centre;
        const auto r = part->radius;
        // Sizes follow the radius. For r = 45: ticks run from 50 to 56 and labels sit at 66, 10.5
        // units tall. For r = 25: ticks run from 28 to 31.5 and labels sit at 38.5, 8.5 units
        // tall.
        const auto large = r > 40.0f;
        const auto tickIn = r + (large ? 5.0f : 3.0f);
        const auto tickOut = tickIn + (large ? 6.0f : 3.5f);
        const auto labelRadius = tickOut + (large ? 10.0f : 7.0f);
        const auto labelHeight = large ? 10.5f : (r > 20.0f ? 8.5f : 7.5f);

        // The big knobs get an engraved arc joining their marks.
        if (r > 30.0f)
        {
            juce::Path arc;
            // The arc spans −135 to +135 degrees on the inner tick radius: the same sweep the end
            // labels and the caption assume.
            arc.addCentredArc (c.x, c.y, tickIn, tickIn, 0.0f, juce::degreesToRadians (-135.0f),
                               juce::degreesToRadians (135.0f), true);
            g.setColour (printColour.withAlpha (0.35f));
            g.strokePath (arc, juce::PathStrokeType (0.8f));
        }

        // Knob well: a machined seat ring the knob stands in.
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.drawEllipse (juce::Rectangle<float> ((r + 1.5f) * 2.0f, (r + 1.5f) * 2.0f).withCentre (c), 1.2f);

        auto tick = [&] (float degrees, bool major)
        {
            const auto inner = polar (c, tickIn, degrees);
            // Minor ticks reach 55% of the way from tickIn to tickOut.
            const auto outer = polar (c, major ? tickOut : tickIn + (tickOut - tickIn) * 0.55f, degrees);
            g.setColour (printColour.withAlpha (major ? 0.9f : 0.6f));
            g.drawLine ({ inner, outer }, major ? (large ? 1.4f : 1.1f) : 0.8f);
        };

        // The lowest edge of the 1x picture's labels, which the caption must stay below.
        auto lowestLabel = 0.0f;

        auto label = [&] (float degrees, const juce::String& text)
        {
            // Below scale 1.5, labels are measured ink placed by search. At larger scales, plain
            // text is centred on labelRadius in a 34-unit box.
            if (pictureScale < 1.5f)
            {
                // The wider figures stand three units clear of the ticks. Where that runs them
                // into a neighbouring knob (the mid band's frequencies at their sides), they
                // are set narrower and placed beside it.
                auto print = ScalePrint::of (fonts, text, pictureScale);
                auto offset = scaleLabelOffset (print, pictureScale, degrees, labelRadius, tickOut, 3.0f);

                // The switch to narrow print is made only when the wide label overlaps another
                // knob's strip.
                if (standsOnAnotherKnob (*part, print.box (c + offset, pictureScale)))
                {
                    print = ScalePrint::of (fonts, text, pictureScale, true);
                    offset = besideNeighbour (*part, print, pictureScale, degrees, labelRadius, tickOut);
                }

                print.draw (g, c + offset, pictureScale, printColour);
                // Uses the figure's height, not the box's, so the caption clears the printed
                // glyphs themselves.
                lowestLabel = std::max (lowestLabel, c.y + offset.y + ScalePrint::figureHeight * 0.5f);
                return;
            }

            const auto at = polar (c, labelRadius, degrees);

            const auto box = juce::Rectangle<float> (34.0f, labelHeight + 2.0f).withCentre (at);
            print (g, text, box, labelHeight, juce::Justification::centred, printColour, 0.04f);
        };

        if (scale.choices > 0)
        {
            // Each choice gets a major tick and a label at the angle of the frame that choice maps
            // to. steps must therefore hold at least `choices` entries.
            for (int i = 0; i < scale.choices; ++i)
            {
                const auto angle = knobAngleForFrame (frameForChoice (i, scale.choices, part->frames), part->frames);
                tick (angle, true);
                label (angle, scale.steps[(size_t) i]);
            }
        }
        else
        {
            for (int i = 0; i < scale.ticks; ++i)
            {
                // ticks must be at least 2 here; values run evenly from 0 to 1.
                const auto value = (float) i / (float) (scale.ticks - 1);
                // Major ticks are the two ends and, when the tick count is odd, the middle one.
                // For 11 ticks, i = 5 is major (2 × 5 = 10); for 7 ticks it is i = 3.
                const auto major = i == 0 || i == scale.ticks - 1 || i * 2 == scale.ticks - 1;
                tick (angleForValue (value, part->frames), major);
            }

            for (auto& [value, text] : scale.labels)
                label (angleForValue (value, part->frames), text);
        }

        // Caption under the knob.
        // Below the end labels, which sit at -135 and +135 degrees.
        const auto captionHeight = large ? 13.0f : 11.0f;
        // 0.71 is roughly the cosine of 45 degrees, the depth below the centre of the ±135-degree
        // end labels. For r = 45 that gives c.y + 46.9 + 10.5 + 8, about 65 units below the
        // centre, unless a measured label reaches lower.
        const auto captionY = std::max (c.y + labelRadius * 0.71f + labelHeight + (large ? 8.0f : 5.0f),
                                        lowestLabel + 2.0f + captionHeight * 0.5f);
        print (g, scale.caption, juce::Rectangle<float> (80.0f, captionHeight).withCentre ({ c.x, captionY }),
               large ? 12.0f : 9.5f, juce::Justification::centred, large ? accentPrint : printColour, 0.22f);
    }
}

void PanelArt::drawVuMeter (juce::Graphics& g) const
{
    const auto& vu = layout.vu;
    const auto p = vu.pivot;

    // The window is cut around the needle's sweep: the scale's numbers above the tip, the
    // movement's cover below the pivot.
    const auto window = juce::Rectangle<float> (p.x - vu.length, p.y - vu.length - 18.0f, vu.length * 2.0f, vu.length + 38.0f);
    const auto bezel = window.expanded (6.0f);

    g.setColour (juce::Colours::black.withAlpha (0.65f));
    // Shadow 2 units beyond the bezel, shifted 2 down and 0.5 left.
    g.fillRoundedRectangle (bezel.expanded (2.0f).translated (-0.5f, 2.0f), 8.0f);

    juce::ColourGradient rim (juce::Colour (0xff8c7f76), bezel.getRight(), bezel.getY(),
                              juce::Colour (0xff1d1615), bezel.getX(), bezel.getBottom(), false);
    rim.addColour (0.4, juce::Colour (0xff4a3f3a));
    g.setGradientFill (rim);
    g.fillRoundedRectangle (bezel, 7.0f);

    // Cream face, warm light from the lamp behind it.
    juce::ColourGradient face (juce::Colour (0xfff8ecd2), window.getCentreX(), window.getY() + window.getHeight() * 0.3f,
                               juce::Colour (0xffd9c39c), window.getX(), window.getBottom(), true);
    g.setGradientFill (face);
    g.fillRoundedRectangle (window, 4.0f);

    const auto ink = juce::Colour (0xff2a1d16);
    const auto red = juce::Colour (0xffc23a22);
    const auto arcR = vu.length - 6.0f;

    // Scale arc, red past 0 VU.
    auto arc = [&] (float fromDb, float toDb, float radius, float thickness, juce::Colour colour)
    {
        juce::Path path;
        path.addCentredArc (p.x, p.y, radius, radius, 0.0f,
                            juce::degreesToRadians (vu.angleForDb (fromDb)),
                            juce::degreesToRadians (vu.angleForDb (toDb)), true);
        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (thickness));
    };

    // Three strokes: a thin ink arc up to 0 VU, a thin red arc beyond it, and a thicker red band
    // 2.2 units further out over the same red range.
    arc (vu.minDb, 0.0f, arcR, 1.0f, ink);
    arc (0.0f, vu.minDb + vu.spanDb, arcR, 1.0f, red);
    arc (0.0f, vu.minDb + vu.spanDb, arcR + 2.2f, 3.4f, red.withAlpha (0.9f));

    // The scale crowds towards 0 VU (the needle's law gives the low levels more arc), so only
    // the marks with room carry a number.
    const struct { float db; const char* text; } marks[] = {
        { -20.0f, "20" }, { -15.0f, "15" }, { -10.0f, "10" }, { -7.0f, "7" }, { -5.0f, "5" }, { -3.0f, "3" },
        { -2.0f, "" }, { -1.0f, "" }, { 0.0f, "0" }, { 1.0f, "" }, { 2.0f, "" }, { 3.0f, "3" },
    };

    for (auto& m : marks)
    {
        const auto angle = vu.angleForDb (m.db);
        const auto colour = m.db > 0.0f ? red : ink;
        // An empty text marks a minor tick: shorter, thinner and unnumbered. Marks above 0 dB are
        // red.
        const auto major = juce::String (m.text).isNotEmpty();
        g.setColour (colour);
        g.drawLine ({ polar (p, arcR - 1.0f, angle), polar (p, arcR + (major ? 5.5f : 3.5f), angle) }, major ? 1.1f : 0.8f);

        if (major)
        {
            g.setFont (fonts.font (Fonts::condensedSemiBold, 8.5f));
            g.drawText (m.text, juce::Rectangle<float> (16.0f, 9.0f).withCentre (polar (p, arcR + 11.5f, angle)),
                        juce::Justification::centred, false);
        }
    }

    // Minor marks between the numbered ones at the low end.
    for (float db = -19.0f; db < -7.0f; db += 1.0f)
    {
        if (db == -15.0f || db == -10.0f)
            continue;

        const auto angle = vu.angleForDb (db);
        g.setColour (ink.withAlpha (0.8f));
        g.drawLine ({ polar (p, arcR - 0.5f, angle), polar (p, arcR + 2.5f, angle) }, 0.7f);
    }

    g.setColour (ink.withAlpha (0.85f));
    g.setFont (fonts.font (Fonts::condensedBold, 15.0f, 0.1f));
    g.drawText ("VU", juce::Rectangle<float> (40.0f, 16.0f).withCentre ({ p.x, p.y - 26.0f }), juce::Justification::centred, false);
    g.setFont (fonts.font (Fonts::condensedSemiBold, 7.0f, 0.2f));
    // The minus and plus signs sit 8 degrees beyond the start and end of the sweep.
    g.drawText ("-", juce::Rectangle<float> (10.0f, 10.0f).withCentre (polar (p, arcR + 11.0f, vu.startDeg - 8.0f)), juce::Justification::centred, false);
    g.setColour (red);
    g.drawText ("+", juce::Rectangle<float> (10.0f, 10.0f).withCentre (polar (p, arcR + 11.0f, vu.startDeg + vu.spanDeg + 8.0f)), juce::Justification::centred, false);

    // The movement's cover at the foot of the scale: a dark dome the needle rises from.
    {
        const auto top = p.y - 8.0f;
        const auto halfWidth = 21.0f;
        juce::Path cover;
        // A half-ellipse standing on the window's bottom edge, 21 units each side of the pivot,
        // rising to 8 units above it.
        cover.addCentredArc (p.x, window.getBottom(), halfWidth, window.getBottom() - top, 0.0f,
                             -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, true);
        cover.closeSubPath();
        g.saveState();
        // Clipping to the window keeps the dome off the bezel. saveState and restoreState confine
        // the clip to this block.
        g.reduceClipRegion (window.toNearestInt());
        g.setColour (juce::Colours::black.withAlpha (0.25f));
        // A faint copy 1.2 units higher, under the dome, gives it a dark top edge.
        g.fillPath (cover, juce::AffineTransform::translation (0.0f, -1.2f));
        juce::ColourGradient dome (juce::Colour (0xff4a3c36), p.x + 6.0f, p.y - 8.0f,
                                   juce::Colour (0xff161110), p.x - 10.0f, window.getBottom(), false);
        g.setGradientFill (dome);
        g.fillPath (cover);
        g.restoreState();
    }

    // Glass: a soft reflection across the upper right, and an inner shadow under the bezel.
    juce::ColourGradient glare (juce::Colours::white.withAlpha (0.16f), window.getRight(), window.getY(),
                                juce::Colours::white.withAlpha (0.0f), window.getCentreX(), window.getCentreY(), false);
    // Drawn last, so the reflection lies over the scale, the numbers and the cover alike.
    g.setGradientFill (glare);
    g.fillRoundedRectangle (window, 4.0f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.drawRoundedRectangle (window.reduced (0.5f), 4.0f, 1.5f);
}

void PanelArt::drawReadoutWindow (juce::Graphics& g, juce::Rectangle<float> box) const
{
    // A readout the layout does not have (an empty box) gets no window.
    if (box.isEmpty())
        return;

    // The rim extends 2.5 units outside the box and sits over a shadow 1 unit lower.
    const auto frame = box.expanded (2.5f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRoundedRectangle (frame.translated (0.0f, 1.0f), 3.5f);
    juce::ColourGradient rim (juce::Colour (0xff5a4d47), frame.getRight(), frame.getY(),
                              juce::Colour (0xff140f0e), frame.getX(), frame.getBottom(), false);
    g.setGradientFill (rim);
    g.fillRoundedRectangle (frame, 3.5f);

    juce::ColourGradient glass (juce::Colour (0xff1a0f0b), box.getX(), box.getY(),
                                juce::Colour (0xff0b0706), box.getX(), box.getBottom(), false);
    g.setGradientFill (glass);
    g.fillRoundedRectangle (box, 2.0f);

    g.setColour (juce::Colours::white.withAlpha (0.05f));
    // A faint sheen over the top 45% of the glass, inset 1 unit.
    g.fillRoundedRectangle (box.withHeight (box.getHeight() * 0.45f).reduced (1.0f, 1.0f), 1.5f);
}

void PanelArt::drawAdvancedKey (juce::Graphics& g) const
{
    const auto key = layout.advancedKey;

    if (key.isEmpty())
        return;

    const auto face = key.reduced (1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRoundedRectangle (face.expanded (1.2f).translated (0.0f, 1.0f), 4.0f);
    juce::ColourGradient fill (juce::Colour (0xffe6d3b4), face.getX(), face.getY(),
                               juce::Colour (0xffb59d7e), face.getX(), face.getBottom(), false);
    g.setGradientFill (fill);
    g.fillRoundedRectangle (face, 3.0f);
    g.setColour (juce::Colours::white.withAlpha (0.4f));
    g.drawLine (face.getX() + 3.0f, face.getY() + 0.7f, face.getRight() - 3.0f, face.getY() + 0.7f, 0.8f);

    g.setFont (fonts.font (Fonts::condensedBold, 11.0f, 0.18f));
    g.setColour (colours::espresso);
    // Text is centred in the face minus its right 32 units, which hold the divider at 30 units and
    // the chevron beyond it.
    g.drawText ("ADVANCED", face.withTrimmedRight (32.0f).withTrimmedLeft (4.0f), juce::Justification::centred, false);

    // Divider before the chevron the panel draws.
    g.setColour (colours::espresso.withAlpha (0.3f));
    g.drawLine (face.getRight() - 30.0f, face.getY() + 5.0f, face.getRight() - 30.0f, face.getBottom() - 5.0f, 0.8f);
}

juce::Image PanelArt::renderBase (float scale) const
{
    // For example, scale 2 gives a 2000 by 1160 image.
    const auto width = juce::roundToInt (panelWidth * scale);
    const auto height = juce::roundToInt (panelHeight * scale);
    juce::Image image (juce::Image::ARGB, width, height, true);

    {
        // The chassis is painted in its own scoped Graphics, which is destroyed before
        // applyMetalTexture reads the pixels. This keeps the texture on the chassis alone.
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        drawChassis (g);
    }

    applyMetalTexture (image, scale);

    // A second Graphics paints everything that lies on top of the metal, in back-to-front order.
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    drawFaceDetails (g);
    drawDrawer (g);
    drawKnobScales (g, scale);
    drawVuMeter (g);
    drawReadoutWindow (g, layout.thdBox);
    drawReadoutWindow (g, layout.chanBox);
    drawAdvancedKey (g);

    // Lamps are drawn unlit here; lampStrip adds the lit version.
    for (auto* lamp : layout.lamps())
        LampArt::draw (g, *lamp, fonts, false);

    return image;
}

void PanelArt::grade (juce::Image& image, juce::Point<int> origin, float scale) const
{
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    // Light source in panel units, above the top edge toward the right.
    const auto light = juce::Point<float> (860.0f, -60.0f);

    for (int y = 0; y < data.height; ++y)
    {
        auto* row = data.getLinePointer (y);
        // origin is this image's pixel position in the full panel, so a clipped strip gets the
        // same light, vignette and grain as those pixels would get in the whole image.
        const auto dy = y + origin.y;
        const auto py = ((float) dy + 0.5f) / scale;

        for (int x = 0; x < data.width; ++x)
        {
            auto* p = reinterpret_cast<juce::PixelARGB*> (row + x * data.pixelStride);

            // Transparent pixels are left untouched.
            if (p->getAlpha() == 0)
                continue;

            const auto dx = x + origin.x;
            const auto px = ((float) dx + 0.5f) / scale;
            // At the panel centre (500, 290) the distance is about 502 units, or 0.456 after
            // dividing by 1100. fall is then 1.18 − 0.19 ≈ 0.99, since the vignette is 1 there.
            const auto distance = light.getDistanceFrom ({ px, py }) / 1100.0f;
            const auto edgeX = std::min (px, panelWidth - px) / 90.0f;
            const auto edgeY = std::min (py, panelHeight - py) / 70.0f;
            // The vignette reaches 1 at 90 units from the sides and 70 units from the top or
            // bottom, and drops to 0.82 at the very edge.
            const auto vignette = 0.82f + 0.18f * std::min (1.0f, std::min (edgeX, edgeY));
            const auto fall = (1.18f - 0.42f * distance) * vignette;
            // Grain is keyed on pixel coordinates, not units, so it stays one pixel fine at any
            // scale.
            const auto grain = (hashUnit (dx, dy, 97u) - 0.5f) * 5.0f;

            auto channel = [&] (juce::uint8 v, float warmth)
            {
                // Red is scaled by 1.02 and blue by 0.96, so the grade warms the image. Each
                // channel is then offset by the grain and clamped to 0..255.
                return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((float) v * fall * warmth + grain));
            };

            p->setARGB (p->getAlpha(), channel (p->getRed(), 1.02f), channel (p->getGreen(), 1.0f), channel (p->getBlue(), 0.96f));
        }
    }
}

juce::Image PanelArt::lampStrip (const Part& lamp, const juce::Image& base, const juce::Image& photo, float scale) const
{
    // The lamp's box in pixels. base and photo must be the full panel at this same scale, so that
    // one area addresses the same pixels in both.
    const auto area = (lamp.box.toFloat() * scale).toNearestInt();
    const auto unlit = photo.getClippedImage (area).createCopy();
    auto lit = base.getClippedImage (area).createCopy();

    {
        juce::Graphics g (lit);
        // Translates by the box origin in units, then scales, so the lamp lands where it would in
        // the full panel.
        g.addTransform (juce::AffineTransform::translation (-lamp.box.toFloat().getPosition()).scaled (scale));
        LampArt::draw (g, lamp, fonts, true);
    }

    // Graded with the strip's panel position, so its light matches the surrounding pixels of the
    // full image.
    grade (lit, area.getPosition(), scale);

    // Only what the light changed stays opaque, so the lit frame sits on the photograph
    // without a seam even after the photograph's JPEG compression.
    {
        juce::Image::BitmapData litData (lit, juce::Image::BitmapData::readWrite);
        const juce::Image::BitmapData unlitData (unlit, juce::Image::BitmapData::readOnly);

        // Exact colour equality: any pixel that differs at all, in any channel, stays opaque.
        for (int y = 0; y < litData.height; ++y)
            for (int x = 0; x < litData.width; ++x)
                if (litData.getPixelColour (x, y) == unlitData.getPixelColour (x, y))
                    litData.setPixelColour (x, y, juce::Colours::transparentBlack);
    }

    // Frames are passed in order: the unlit photograph first, then the lit overlay.
    return stackFrames ({ unlit, lit });
}
} // namespace assetgen
