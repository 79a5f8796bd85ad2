/*
 * Turns the layout document's JSON into drawing geometry and paints panel parts from image strips.
 * panelControls builds the fixed control table once. partBounds and PartPlacement::fromJson read
 * where each part lands, while stripFrameArea and knobFrameForValue choose which frame shows.
 * drawPart, drawKnob and drawNeedle then paint through an image source the caller supplies.
 * Malformed or missing JSON yields empty boxes or zero points instead of failing.
 */
#include "PanelComposition.h"

#include <cmath>

namespace vandrel::ui
{
namespace
{
// Any JSON number type counts: double, int or int64. Elements beyond count are ignored, so [1, 2,
// 3] passes as a point.
bool isNumberArray (const juce::var& value, int count)
{
    if (! value.isArray() || value.size() < count)
        return false;

    for (int i = 0; i < count; ++i)
        if (! (value[i].isDouble() || value[i].isInt() || value[i].isInt64()))
            return false;

    return true;
}

// Knobs and toggles carry index -1; only switch positions get a real choice index.
std::vector<ControlSpec> makeControlTable()
{
    std::vector<ControlSpec> table;

    const std::pair<const char*, const char*> knobs[] = {
        { "gain", "gain" },         { "trim", "trim" },         { "tilt", "tilt" },           { "hpf", "hpf" },
        { "lowGain", "eq0_gain" },  { "midGain", "eq1_gain" },  { "highGain", "eq2_gain" },   { "lowFreq", "eq0_freq" },
        { "midFreq", "eq1_freq" },  { "highFreq", "eq2_freq" }, { "output", "output" },       { "mix", "mix" },
        { "drift", "drift" },       { "noise", "noise" }
    };

    for (const auto& [id, part] : knobs)
        table.push_back ({ id, knobKind, part, -1 });

    const struct
    {
        const char* id;
        const char* prefix;
        int count;
    } switches[] = {
        { "voice", "voice", 3 },   { "character", "char", 3 }, { "micLine", "micline", 2 },   { "micZ", "micz", 2 },
        { "group", "group", 5 },   { "meter", "meter", 3 },    { "cal", "cal", 3 },           { "learnSrc", "learnsrc", 4 },
        { "eqPos", "eqpos", 2 },   { "hpfPos", "hpfpos", 2 },  { "autoLevel", "autolvl", 3 }, { "stereoMode", "ms", 3 },
        { "os", "os", 3 }
    };

    // Each switch becomes count entries that share one parameter ID. Their parts are named prefix
    // plus position, so voice gives voice0, voice1 and voice2 with indices 0 to 2.
    for (const auto& s : switches)
        for (int i = 0; i < s.count; ++i)
            table.push_back ({ s.id, switchPositionKind, juce::String (s.prefix) + juce::String (i), i });

    const std::pair<const char*, const char*> toggles[] = {
        { "pad", "pad" },   { "phase", "phase" }, { "link", "link" },        { "eqIn", "eqin" },
        { "delta", "delta" }, { "clip", "clip" }, { "driftAuto", "chauto" }
    };

    for (const auto& [id, part] : toggles)
        table.push_back ({ id, toggleKind, part, -1 });

    table.push_back ({ "bypass", powerKind, "power", -1 });
    return table;
}
} // namespace

const std::vector<ControlSpec>& panelControls()
{
    static const auto table = makeControlTable();
    return table;
}

juce::Point<float> pointFromJson (const juce::var& value)
{
    if (! isNumberArray (value, 2))
        return {};

    return { (float) value[0], (float) value[1] };
}

juce::Rectangle<float> boxFromJson (const juce::var& value)
{
    if (! isNumberArray (value, 4))
        return {};

    // The JSON holds two corners, turned here into position and size. For example, [10, 20, 50,
    // 80] gives a 40 x 60 box at (10, 20).
    return { (float) value[0], (float) value[1], (float) value[2] - (float) value[0], (float) value[3] - (float) value[1] };
}

juce::Rectangle<float> partBounds (const juce::var& parts, const juce::String& partName, bool isKnob)
{
    if (partName.isEmpty() || ! parts.hasProperty (partName))
        return {};

    const auto part = parts[juce::Identifier (partName)];

    if (isKnob)
    {
        const auto centre = pointFromJson (part["centre"]);
        const auto radius = (float) part["radius"];
        // A knob with radius 20 centred at (100, 100) gives a square from 74 to 126 on both axes.
        // A missing radius reads as 0 and gives an empty square.
        return { centre.x - 1.3f * radius, centre.y - 1.3f * radius, 2.6f * radius, 2.6f * radius };
    }

    return boxFromJson (part["box"]);
}

PartPlacement PartPlacement::fromJson (const juce::var& parts, const juce::String& partName)
{
    PartPlacement placement;
    placement.name = partName;

    if (partName.isEmpty() || ! parts.hasProperty (partName))
        return placement;

    const auto& part = parts[juce::Identifier (partName)];
    const auto box = boxFromJson (part["box"]);
    // Each of x, y, width and height is rounded on its own, so the right edge is rounded x plus
    // rounded width. For example, x 10.4 and width 20.4 give 10 + 20 = 30, where the true edge
    // 30.8 would round to 31.
    placement.box = { (float) juce::roundToInt (box.getX()), (float) juce::roundToInt (box.getY()),
                      (float) juce::roundToInt (box.getWidth()), (float) juce::roundToInt (box.getHeight()) };
    placement.shadowBox = boxFromJson (part["shadowBox"]);
    // A missing frames property reads as 0 and is raised to 1, as is any negative count.
    placement.frames = juce::jmax (1, (int) part["frames"]);
    return placement;
}

juce::Rectangle<int> stripFrameArea (const juce::Image& strip, int frames, int index)
{
    frames = juce::jmax (1, frames);
    // Integer division, so rows left over at the bottom are never a frame's: 100 rows in 3 frames
    // give 33-row frames.
    const auto frameHeight = strip.getHeight() / frames;
    return { 0, juce::jlimit (0, frames - 1, index) * frameHeight, strip.getWidth(), frameHeight };
}

int knobFrameForValue (float value, int frames)
{
    // NaN or infinity shows the first frame. A value of 0.5 over 61 frames gives round(0.5 × 60) =
    // frame 30.
    const auto clamped = std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.0f;
    return juce::roundToInt (clamped * (float) (juce::jmax (1, frames) - 1));
}

void drawPart (juce::Graphics& g, const PartPlacement& part, const PartImageSource& images, int frameIndex, float opacity)
{
    // A part outside the area being painted is neither decoded nor drawn: the picture is the
    // same, and an image that never shows is never held in memory.
    if (opacity <= 0.002f || part.box.isEmpty() || ! g.clipRegionIntersects (part.box.getSmallestIntegerContainer()))
        return;

    const auto image = images (part.name, "png");

    if (image.isNull())
        return;

    const auto source = stripFrameArea (image, part.frames, frameIndex);
    // The opacity is reset to 1 after the draw, so later drawing with the same Graphics is not
    // faded.
    g.setOpacity (juce::jlimit (0.0f, 1.0f, opacity));
    g.drawImage (image, (int) part.box.getX(), (int) part.box.getY(), (int) part.box.getWidth(), (int) part.box.getHeight(),
                 source.getX(), source.getY(), source.getWidth(), source.getHeight());
    g.setOpacity (1.0f);
}

void drawKnob (juce::Graphics& g, const PartPlacement& part, const PartImageSource& images, int frameIndex)
{
    if (! part.shadowBox.isEmpty() && g.clipRegionIntersects (part.shadowBox.getSmallestIntegerContainer()))
    {
        // The shadow is looked up under the part name plus "_shadow" and stretched into shadowBox,
        // under the frame that drawPart paints next.
        const auto shadow = images (part.name + "_shadow", "png");

        if (! shadow.isNull())
            g.drawImage (shadow, part.shadowBox);
    }

    drawPart (g, part, images, frameIndex, 1.0f);
}

std::optional<NeedleScale> NeedleScale::fromJson (const juce::var& vu)
{
    if (! vu.isObject())
        return std::nullopt;

    NeedleScale scale;
    scale.pivot = pointFromJson (vu["pivot"]);
    scale.length = (float) vu["length"];
    scale.minDb = (float) vu["minDb"];
    scale.spanDb = (float) vu["spanDb"];
    scale.startDeg = (float) vu["startDeg"];
    scale.spanDeg = (float) vu["spanDeg"];
    scale.exponent = (float) vu["exponent"];
    return scale;
}

float NeedleScale::angleDegrees (float db) const
{
    // The level becomes a 0..1 share of the dB span, curved by the exponent. With the defaults,
    // -20 dB gives -46 degrees and +3 dB gives +46. A NaN t, from a NaN level or a zero span at
    // minDb, falls back to 0.
    const auto t = juce::jlimit (0.0f, 1.0f, (db - minDb) / spanDb);
    return std::pow (std::isfinite (t) ? t : 0.0f, exponent) * spanDeg + startDeg;
}

juce::Point<float> NeedleScale::tip (float db) const
{
    // Degrees to radians. Angle 0 points straight up from the pivot, which is why cos is
    // subtracted: screen y grows downward.
    const auto angle = angleDegrees (db) * 0.017453292f;
    return { pivot.x + std::sin (angle) * length, pivot.y - std::cos (angle) * length };
}

juce::Rectangle<float> NeedleScale::drawnArea (float db) const
{
    const auto end = tip (db);
    const juce::Rectangle<float> line (pivot, end);
    // Covers the line plus its shadow, which is drawn 1.5 left and 1.8 down. The box is grown by
    // 4.5 to hold the stroke widths and the 3.4-radius hub.
    return line.getUnion (line.translated (-1.5f, 1.8f)).expanded (4.5f);
}

void drawNeedle (juce::Graphics& g, const NeedleScale& scale, float db)
{
    const auto p = scale.pivot;
    const auto end = scale.tip (db);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 46));
    g.drawLine (p.x - 1.5f, p.y + 1.8f, end.x - 1.5f, end.y + 1.8f, 1.6f);
    g.setColour (juce::Colour (0xff141210));
    g.drawLine (p.x, p.y, end.x, end.y, 1.2f);
    g.fillEllipse (p.x - 3.4f, p.y - 3.4f, 6.8f, 6.8f);
}

void drawReadoutText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, const juce::Font& font,
                      juce::Colour colour)
{
    g.setColour (colour);
    g.setFont (font);
    g.drawText (text, box, juce::Justification::centred, true);
}

void drawDrawerChevron (juce::Graphics& g, juce::Rectangle<float> key, bool open)
{
    if (key.getWidth() <= 0.0f || key.getHeight() <= 0.0f)
        return;

    // The chevron sits 18 pixels in from the key's right edge, centred vertically.
    const auto cx = key.getRight() - 18.0f;
    const auto cy = key.getCentreY();
    juce::Path chevron;

    if (open)
        chevron.addTriangle (cx - 4.5f, cy + 2.5f, cx + 4.5f, cy + 2.5f, cx, cy - 3.0f);
    else
        chevron.addTriangle (cx - 4.5f, cy - 2.5f, cx + 4.5f, cy - 2.5f, cx, cy + 3.0f);

    g.setColour (juce::Colour (0xff2a1a12));
    g.fillPath (chevron);
}

juce::String thdReadoutText (float percent)
{
    if (! std::isfinite (percent))
        percent = 0.0f;

    // The number of decimals is chosen before rounding: 9.996 reads 10.00.
    return juce::String (percent, percent < 10.0f ? 2 : 1) + "  %";
}

juce::String channelReadoutText (float channel)
{
    // A non-finite channel reads 00. A value of 7.4 rounds to 7 and pads to 07, while 123 keeps
    // all three digits.
    return juce::String (std::isfinite (channel) ? juce::roundToInt (channel) : 0).paddedLeft ('0', 2);
}
} // namespace vandrel::ui
