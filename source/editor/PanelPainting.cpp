/*
 * Each paint picks the 1x or 2x image set from the context's physical scale and, the first time a
 * set is used, decodes everything the picture needs in one batch. The photograph goes down first,
 * then the control strips, the needle and read-outs, the chevron, and last the learn marks and
 * value bubbles, so they cover the rest. frameCounter drives the pulsing alphas, and dim fades lit
 * lamps and read-outs.
 */
#include "SolvanePanel.h"

#include "PanelImages.h"
#include "PanelKeys.h"
#include "processor/SolvaneProcessor.h"
#include "uikit/FallbackText.h"
#include "uikit/Fonts.h"
#include "uikit/Palette.h"

#include <cmath>
#include <utility>

// The panel's picture: the photograph composed with the controls' image strips, the needle,
// read-outs and chevron, the MIDI-learn marks and value bubbles; a vector drawing when the
// photograph is missing.
namespace vandrel::ui
{
namespace
{
// Radians per frameCounter step inside sin: one learn-lamp pulse lasts about 18 steps, an armed
// ring about 21.
constexpr float learnPulseRate = 0.35f;
constexpr float armedPulseRate = 0.3f;

// Clamps before scaling: -0.2 gives 0, 1.3 gives 255, 0.8 gives 204.
juce::uint8 alphaByte (float alpha)
{
    if (alpha <= 0.0f)
        return 0;

    return alpha >= 1.0f ? (juce::uint8) 255 : (juce::uint8) juce::roundToInt (alpha * 255.0f);
}
} // namespace

void SolvanePanel::paint (juce::Graphics& g)
{
    // The small margin keeps a scale of exactly 1 with float error on the 1x set.
    const auto use2x = g.getInternalContext().getPhysicalPixelScaleFactor() > 1.01f;
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // std::exchange sets the flag and returns the old one, so the batch decode runs once per image
    // set, not once per paint.
    if (! std::exchange (paintedAt[use2x ? 1 : 0], true))
        decodeImagesForFirstPicture (g, use2x);

    const auto background = partImage ("bg", "jpg", use2x);

    // Without the photograph no control strip is drawn either; the vector drawing stands in for
    // the whole picture.
    if (background.isNull())
    {
        paintFallback (g);
        return;
    }

    // Always drawn at the open height; with the drawer closed the part below the component is
    // clipped.
    g.drawImage (background, juce::Rectangle<float> (0.0f, 0.0f, (float) getWidth(), (float) openHeight));

    drawControls (g, [use2x] (const juce::String& stem, const juce::String& extension)
                  { return partImage (stem, extension, use2x); });

    drawMeterAndReadouts (g);
    drawDrawerChevron (g, advancedKey->getBounds().toFloat(), advancedOpen);
    drawControlOverlays (g);
}

void SolvanePanel::drawControls (juce::Graphics& g, const PartImageSource& images)
{
    // controls and placements are walked by the same index, so placements needs an entry for each
    // control.
    for (size_t i = 0; i < controls.size(); ++i)
    {
        const auto& control = *controls[i];
        const auto& part = placements[i];

        if (control.parameter == nullptr)
            continue;

        // Knobs always draw a frame chosen from their value; other controls draw frame 1 only when
        // lit, the power lamp at full strength and the rest scaled by dim.
        if (control.kind == knobKind)
            drawKnob (g, part, images, knobFrameForValue (control.value(), part.frames));
        else if (control.isLit())
            drawPart (g, part, images, 1, control.kind == powerKind ? 1.0f : dim);
    }

    if (learning)
        drawPart (g, learnLamp, images, 1, 0.55f + 0.45f * std::sin (learnPulseRate * (float) frameCounter));
}

// A pass that draws nothing (every image it asks for is null) lists what the picture will
// need, exactly as the real pass will ask for it; those images are then decoded together.
void SolvanePanel::decodeImagesForFirstPicture (juce::Graphics& g, bool use2x)
{
    // The background is listed by hand because drawControls never asks for it.
    juce::StringArray wanted { partFileName ("bg", "jpg", use2x) };

    drawControls (g, [&wanted, use2x] (const juce::String& stem, const juce::String& extension)
                  {
                      // Repeated names are harmless: the batch decoder takes each name once.
                      wanted.add (partFileName (stem, extension, use2x));
                      return juce::Image();
                  });

    decodePartImages (wanted);
}

void SolvanePanel::drawControlOverlays (juce::Graphics& g)
{
    // Swings between about 0.1 and 0.8, about 26 to 204 as a byte.
    const auto armedAlpha = alphaByte (0.45f + 0.35f * std::sin (armedPulseRate * (float) frameCounter));

    for (const auto& control : controls)
    {
        if (control->parameter == nullptr)
            continue;

        const auto bounds = control->getBounds().toFloat();
        const auto isKnob = control->kind == knobKind;

        if (armedParamId.isNotEmpty() && control->parameter->getParameterID() == armedParamId)
        {
            g.setColour (tarn::palette::amber.withAlpha (armedAlpha));

            // The ring sits 4 pixels inside the knob and shrinks to zero rather than going
            // negative on tiny bounds.
            if (isKnob)
                g.drawEllipse (bounds.getX() + 4.0f, bounds.getY() + 4.0f, juce::jmax (bounds.getWidth() - 8.0f, 0.0f),
                               juce::jmax (bounds.getHeight() - 8.0f, 0.0f), 2.0f);
            else
                g.drawRoundedRectangle (bounds.expanded (2.0f), 3.0f, 2.0f);
        }

        if (! isKnob)
            continue;

        // Each mapping for this parameter draws its CC number in the same strip near the knob's
        // bottom edge, so several mappings overlap.
        for (const auto& mapping : midiLabels)
        {
            if (mapping.paramId != control->parameter->getParameterID())
                continue;

            g.setColour (tarn::palette::orange);
            g.setFont (labelFont);
            tarn::drawText (g, "CC " + juce::String (mapping.cc), { bounds.getX(), bounds.getBottom() - 6.0f, bounds.getWidth(), 11.0f },
                            juce::Justification::centred, true);
        }
    }

    // A second pass, so no bubble is covered by a neighbour's ring or label drawn later.
    for (const auto& control : controls)
        if (control->parameter != nullptr && control->kind == knobKind && (control->hover || control->moved))
            drawValueBubble (g, *control);
}

void SolvanePanel::drawValueBubble (juce::Graphics& g, const Control& control)
{
    const auto text = control.parameter->getCurrentValueAsText();
    const auto bounds = control.getBounds().toFloat();
    const auto width = tarn::textWidth (bubbleFont, text) + 12.0f;
    // Centred over the knob, 4 pixels above it: text 40 wide over a knob at x 100, width 60, gives
    // a 52-wide bubble starting at x 104.
    const juce::Rectangle<float> bubble (bounds.getX() + bounds.getWidth() / 2.0f - width / 2.0f, bounds.getY() - 4.0f, width, 15.0f);

    g.setColour (tarn::palette::navyDeepWarm.withAlpha ((juce::uint8) 230));
    g.fillRoundedRectangle (bubble, 3.0f);
    g.setColour (tarn::palette::paper);
    g.setFont (bubbleFont);
    tarn::drawText (g, text, bubble, juce::Justification::centred, true);
}

void SolvanePanel::drawMeterAndReadouts (juce::Graphics& g)
{
    if (needle.has_value())
        drawNeedle (g, *needle, vuDb);

    drawReadout (g, thdBox, thdFont, thdText());
    drawReadout (g, channelBox, channelFont, channelText());
}

void SolvanePanel::drawReadout (juce::Graphics& g, const std::optional<juce::Rectangle<float>>& box, const juce::Font& font,
                                const juce::String& text)
{
    if (box.has_value())
        drawReadoutText (g, text, *box, font, readoutColour());
}

// For example dim 0.1 is raised to 0.25, giving alpha 64; dim 1 gives 255.
juce::Colour SolvanePanel::readoutColour() const
{
    // Bypassing dims the read-outs to a quarter, never further.
    const auto alpha = juce::jmin (255, juce::roundToInt (255.0f * juce::jmax (dim, 0.25f)));
    return tarn::palette::orange.withAlpha ((juce::uint8) alpha);
}

juce::String SolvanePanel::thdText() const
{
    return thdReadoutText (processor.engine.thdPercent.load (std::memory_order_relaxed));
}

juce::String SolvanePanel::channelText() const
{
    return channelReadoutText (rawValue ("driftChan"));
}

void SolvanePanel::paintFallback (juce::Graphics& g)
{
    const auto leather = tarn::palette::leather;
    g.setGradientFill (juce::ColourGradient (leather.brighter (0.15f), 1000.0f, 0.0f, leather.darker (0.35f), 0.0f,
                                             (float) openHeight, false));
    g.fillAll();

    g.setFont (tarn::fontFor (tarn::typeface::condensedBold, 28.0f, 0.06f));
    g.setColour (tarn::palette::cream);
    tarn::drawText (g, "SOL", { 90.0f, 55.0f, 60.0f, 32.0f }, juce::Justification::left, true);
    g.setColour (tarn::palette::orange);
    tarn::drawText (g, "VANE", { 140.0f, 55.0f, 70.0f, 32.0f }, juce::Justification::left, true);

    const juce::Colour lampOff (0xff1a1b1e);
    const juce::Colour lampOn (0xfff6d58a);

    for (const auto& control : controls)
    {
        if (control->parameter == nullptr)
            continue;

        const auto bounds = control->getBounds();

        if (control->kind == knobKind)
        {
            // A 52-pixel-wide control gives a radius of 20.
            const auto r = (float) bounds.getWidth() / 2.6f;
            const auto centre = bounds.toFloat().getCentre();
            g.setColour (juce::Colour (0xff111114));
            g.fillEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre));

            // Value 0 points 135 degrees left of straight up, 0.5 straight up, 1 135 degrees
            // right; the cosine is negated because y grows downwards.
            const auto angle = juce::degreesToRadians (control->value() * 270.0f - 135.0f);
            const juce::Point<float> direction (std::sin (angle), -std::cos (angle));
            g.setColour (tarn::palette::cream);
            g.drawLine ({ centre + direction * (0.2f * r), centre + direction * (0.85f * r) }, 2.0f);
        }
        else
        {
            // A lit lamp moves towards the off colour as dim falls; at dim 1 it is fully on.
            g.setColour (control->isLit() ? lampOn.interpolatedWith (lampOff, 1.0f - dim) : lampOff);
            g.fillRect (bounds.getX() + 1, bounds.getY() + 1, juce::jmax (bounds.getWidth() - 2, 0),
                        juce::jmax (bounds.getHeight() - 2, 0));
        }
    }
}
} // namespace vandrel::ui
