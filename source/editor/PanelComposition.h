#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>
#include <vector>

// How the panel's art is put together: which controls sit on it in which order, which strip
// frame each shows and how the needle, read-outs and drawer chevron are drawn. The plug-in's
// panel and the asset generator's contact sheet both compose through these functions, so the
// review images show exactly what the plug-in draws. Only JUCE's graphics are used here: the
// generator links none of the plug-in's code.
namespace vandrel::ui
{
// What a control on the panel is, and so how it draws and reacts.
enum ControlKind
{
    knobKind = 0,
    toggleKind = 1,
    switchPositionKind = 2,
    powerKind = 3
};

// One control of the panel: the parameter it moves, its kind, the layout part it draws and,
// for a switch position, the choice it selects (-1 otherwise).
struct ControlSpec
{
    juce::String parameterId;
    int kind = knobKind;
    juce::String partName;
    int index = -1;
};

// The 60 controls in creation order, which is also the order they are drawn in: 14 knobs,
// 38 switch positions, 7 toggles and the power lamp.
const std::vector<ControlSpec>& panelControls();

// [x, y] as a point; (0, 0) for anything else.
juce::Point<float> pointFromJson (const juce::var& value);

// [x1, y1, x2, y2] as a rectangle; empty for anything else.
juce::Rectangle<float> boxFromJson (const juce::var& value);

// Where a control of a part sits: a knob's square of 2.6 radii around its centre, else the
// part's box; empty when the part is not in the document.
juce::Rectangle<float> partBounds (const juce::var& parts, const juce::String& partName, bool isKnob);

// Where a part's art lands, read from the document once: its box with each of x, y, width and
// height rounded (where the strip frame is drawn), a knob's shadowBox, and its frame count (1
// when the document says less than 2). Empty boxes when the part is not in the document.
struct PartPlacement
{
    juce::String name;
    juce::Rectangle<float> box;
    juce::Rectangle<float> shadowBox;
    int frames = 1;

    static PartPlacement fromJson (const juce::var& parts, const juce::String& partName);
};

// Frame `index` of a strip of `frames` frames stacked from the top (frames below 2 count as
// one; the index is clamped to the strip).
juce::Rectangle<int> stripFrameArea (const juce::Image& strip, int frames, int index);

// The strip frame a knob shows for its 0..1 value.
int knobFrameForValue (float value, int frames);

// Image of a part by file stem and extension ("gain", "png"), at whatever resolution the
// caller draws; a null image when there is none.
using PartImageSource = std::function<juce::Image (const juce::String& stem, const juce::String& extension)>;

// One frame of a part's strip stretched into the part's box at an opacity; nothing for a
// null image, an opacity of 0.002 or less, or a box outside the clip.
void drawPart (juce::Graphics& g, const PartPlacement& part, const PartImageSource& images, int frameIndex, float opacity);

// A knob: its soft shadow into its shadowBox, then the frame over it.
void drawKnob (juce::Graphics& g, const PartPlacement& part, const PartImageSource& images, int frameIndex);

// The VU needle's scale from the layout document's "vu" object.
struct NeedleScale
{
    juce::Point<float> pivot;
    float length = 60.0f;
    float minDb = -20.0f;
    float spanDb = 23.0f;
    float startDeg = -46.0f;
    float spanDeg = 92.0f;
    float exponent = 0.75f;

    // Nothing when the document has no "vu" object.
    static std::optional<NeedleScale> fromJson (const juce::var& vu);

    // Degrees from vertical, clockwise positive, for a level in dB.
    float angleDegrees (float db) const;
    juce::Point<float> tip (float db) const;

    // Every pixel the needle, its shadow and hub may touch at a level.
    juce::Rectangle<float> drawnArea (float db) const;
};

void drawNeedle (juce::Graphics& g, const NeedleScale& scale, float db);

// A read-out's text centred in its box, shortened with an ellipsis when too wide.
void drawReadoutText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, const juce::Font& font,
                      juce::Colour colour);

// The ADVANCED key's chevron: up while the drawer is open, down while it is closed.
void drawDrawerChevron (juce::Graphics& g, juce::Rectangle<float> key, bool open);

// The distortion read-out's text: 2 decimals below 10, else 1, then "  %".
juce::String thdReadoutText (float percent);

// The drift channel read-out: the channel with at least two digits ("07").
juce::String channelReadoutText (float channel);

// Read-out font sizes are given in pixels in the document; the fonts take points.
constexpr float readoutPointsPerPixel = 1.05f;
constexpr float readoutSpacing = 0.08f;
} // namespace vandrel::ui
