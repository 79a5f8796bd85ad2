#include "SolvanePanel.h"

#include "PanelImages.h"
#include "processor/SolvaneProcessor.h"

#include <cmath>

// The panel's 33 ms tick: lamp dimming and the needle follow measured time, a finished learn
// is applied, and only the parts of the picture that changed are repainted.
namespace vandrel::ui
{
namespace
{
constexpr double firstTickSeconds = 1.0 / 30.0;
constexpr double longestTickSeconds = 0.1;
constexpr float smoothingSeconds = 0.06f;
constexpr float bypassedBrightness = 0.15f;
constexpr float restingDb = -22.0f;
constexpr float highestDb = 4.0f;

float approach (float value, float target, double dt)
{
    return value + (target - value) * (1.0f - std::exp (-(float) dt / juce::jmax (smoothingSeconds, 0.0001f)));
}

// Room for a value bubble above a knob, wider than any value text.
constexpr int bubbleReach = 60;
} // namespace

void SolvanePanel::timerCallback()
{
    const auto now = clock();
    auto dt = firstTickSeconds;

    if (lastTickSeconds > 0.0)
        dt = juce::jlimit (0.0, longestTickSeconds, now - lastTickSeconds);

    lastTickSeconds = now;
    tickAnimation (dt);
}

void SolvanePanel::tickAnimation (double elapsedSeconds)
{
    const auto bypassed = rawValue ("bypass") >= 0.5f;
    dim = approach (dim, bypassed ? bypassedBrightness : 1.0f, elapsedSeconds);

    const auto meter = juce::roundToInt (rawValue ("meter"));
    const auto source = meter == 0 ? 0 : (meter == 1 ? 1 : 2);
    const auto level = processor.engine.levelDb[(size_t) source].load (std::memory_order_relaxed);
    const auto target = bypassed || ! std::isfinite (level) ? restingDb : juce::jlimit (restingDb, highestDb, level);
    vuDb = approach (vuDb, target, elapsedSeconds);

    if (learning && processor.applyLearnedGain())
        learning = false;

    ++frameCounter;
    repaintChanges();
}

juce::Rectangle<int> SolvanePanel::knobArea (size_t controlIndex) const
{
    const auto bounds = controls[controlIndex]->getBounds();
    const auto& part = placements[controlIndex];
    const juce::Rectangle<int> bubble (bounds.getCentreX() - bubbleReach, bounds.getY() - 6, 2 * bubbleReach, 19);
    return bounds.getUnion (part.shadowBox.getSmallestIntegerContainer())
        .getUnion (bubble)
        .getUnion (part.box.getSmallestIntegerContainer());
}

void SolvanePanel::repaintChanges()
{
    // The picture is a function of this state alone; comparing it with the state of the last
    // tick finds every pixel that can have changed. Presses repaint the whole panel.
    tickRepaint.clear();

    const auto thd = thdText();
    const auto channel = channelText();
    const auto allChanged = ! shown.valid;

    // Nothing is known of the picture before the first tick.
    if (allChanged)
    {
        shown.values.assign (controls.size(), 0.0f);
        shown.lit.assign (controls.size(), false);
        tickRepaint.add (getLocalBounds());
    }

    for (size_t i = 0; i < controls.size(); ++i)
    {
        const auto& control = *controls[i];
        const auto value = control.value();
        const auto lit = control.isLit();
        const auto needsRepaint = allChanged || value != shown.values[i] || lit != shown.lit[i]
                               || (lit && control.kind != powerKind && dim != shown.dim);

        if (needsRepaint)
            tickRepaint.add (control.kind == knobKind ? knobArea (i) : placements[i].box.getSmallestIntegerContainer());

        // A pulsing highlight of the armed parameter.
        if (armedParamId.isNotEmpty() && control.parameter != nullptr && control.parameter->getParameterID() == armedParamId)
            tickRepaint.add (control.getBounds().expanded (4));

        shown.values[i] = value;
        shown.lit[i] = lit;
    }

    if (learning || learning != shown.learning)
        tickRepaint.add (learnLamp.box.getSmallestIntegerContainer());

    if (needle.has_value() && (allChanged || vuDb != shown.vuDb))
        tickRepaint.add (needle->drawnArea (vuDb).getUnion (needle->drawnArea (shown.vuDb)).getSmallestIntegerContainer());

    if (thdBox.has_value() && (thd != shown.thd || dim != shown.dim))
        tickRepaint.add (thdBox->getSmallestIntegerContainer().expanded (2));

    if (channelBox.has_value() && (channel != shown.channel || dim != shown.dim))
        tickRepaint.add (channelBox->getSmallestIntegerContainer().expanded (2));

    shown.vuDb = vuDb;
    shown.dim = dim;
    shown.thd = thd;
    shown.channel = channel;
    shown.learning = learning;
    shown.valid = true;

    tickRepaint.clipTo (getLocalBounds());

    for (const auto& area : tickRepaint)
        repaint (area);
}
} // namespace vandrel::ui
