/*
 * Builds the photographed front panel from the layout document and keeps its children in step with
 * the ADVANCED drawer. The constructor reads the parts, needle, LEARN lamp and read-out boxes and
 * fonts once, then creates one Control per panel control, plus the LEARN key, the channel area and
 * the ADVANCED key. The `controls` and `placements` vectors are filled together, so index i of one
 * matches index i of the other. Toggling the drawer re-runs the visibility rule over every child.
 * The 33 ms timer then drives the animation.
 */
#include "SolvanePanel.h"

#include "PanelImages.h"
#include "PanelKeys.h"
#include "processor/SolvaneProcessor.h"
#include "uikit/Fonts.h"

namespace vandrel::ui
{
namespace
{
// A child whose vertical centre lies below this line sits in the ADVANCED drawer.
constexpr int drawerTop = SolvanePanel::closedHeight;
const juce::Rectangle<int> logoArea { 60, 40, 150, 100 };

juce::Font readoutFont (const juce::var& layout, const char* name)
{
    // The pixel size from the layout is scaled by readoutPointsPerPixel into the font size.
    const auto size = (float) layout["readouts"][name]["size"];
    return tarn::fontFor (tarn::typeface::condensedBold, size * readoutPointsPerPixel, readoutSpacing);
}

// A read-out's box; nothing when the document has no such read-out.
std::optional<juce::Rectangle<float>> readoutBox (const juce::var& layout, const char* name)
{
    const auto& readouts = layout["readouts"];

    // Presence is tested first, so only a read-out the document names reaches boxFromJson.
    if (! readouts.hasProperty (name))
        return std::nullopt;

    return boxFromJson (readouts[name]["box"]);
}
} // namespace

SolvanePanel::SolvanePanel (SolvaneProcessor& processorToUse,
                            const std::function<juce::String (const juce::String&)>& helpText)
    : tarn::FrameTimer (static_cast<juce::Component&> (*this)), processor (processorToUse)
{
    setOpaque (true);
    // Seconds from the high-resolution millisecond counter, so 1500 ms reads as 1.5. It is a
    // public member and can be replaced.
    clock = [] { return juce::Time::getMillisecondCounterHiRes() * 0.001; };

    const auto& layout = layoutJson();
    // `parts` must be set before the loop below, because addControl reads it for each control's
    // bounds and placement.
    parts = layout["parts"];
    needle = NeedleScale::fromJson (layout["vu"]);
    learnLamp = PartPlacement::fromJson (parts, "learn");
    thdBox = readoutBox (layout, "thd");
    channelBox = readoutBox (layout, "chan");
    thdFont = readoutFont (layout, "thd");
    channelFont = readoutFont (layout, "chan");
    labelFont = tarn::fontFor (tarn::typeface::condensedSemiBold, 9.0f, 0.06f);
    bubbleFont = tarn::fontFor (tarn::typeface::condensedSemiBold, 11.0f, 0.04f);

    // Each control is appended to `controls` and its art to `placements` in this order, so the two
    // stay index-aligned.
    for (const auto& control : panelControls())
        addControl (control.parameterId, control.kind, control.partName, control.index, helpText);

    learnKey = std::make_unique<LearnKey> (*this);
    learnKey->setTooltip (helpText ("learnSrc"));
    learnKey->setBounds (partBounds (parts, "learn", false).getSmallestIntegerContainer());
    learnKey->onClick = [this] { startLearn(); };
    addAndMakeVisible (*learnKey);

    channelArea = std::make_unique<ChannelArea> (*this, processor.parameters);
    channelArea->setTooltip (helpText ("driftChan"));
    channelArea->setBounds (boxFromJson (layout["readouts"]["chan"]["box"]).getSmallestIntegerContainer());
    addAndMakeVisible (*channelArea);

    advancedKey = std::make_unique<LearnKey> (*this);
    advancedKey->setTooltip (juce::String::fromUTF8 ("ADVANCED \xc2\xb7 input, EQ, meter, stereo and console settings"));
    advancedKey->setBounds (boxFromJson (layout["advanced"]["key"]).getSmallestIntegerContainer());
    advancedKey->onClick = [this] { toggleAdvanced(); };
    addAndMakeVisible (*advancedKey);

    // Runs only after every child exists, because the rule dereferences learnKey and channelArea.
    // With the drawer closed, drawer children start hidden.
    updateAdvancedVisibility();
    // 33 ms gives about 30 ticks a second.
    startTimer (33);
}

SolvanePanel::~SolvanePanel()
{
    // The timer stops first, so no tick runs while the children below are released.
    stopTimer();
    valueEditor.reset();
    advancedKey.reset();
    channelArea.reset();
    learnKey.reset();
    controls.clear();
}

void SolvanePanel::addControl (const juce::String& parameterId, int kind, const juce::String& part, int index,
                               const std::function<juce::String (const juce::String&)>& helpText)
{
    // An unknown ID gives a null parameter. The control is still made, and its value reads 0.
    auto* parameter = processor.parameters.getParameter (parameterId);
    auto control = std::make_unique<Control> (*this, parameter, kind, part, index);
    control->setTooltip (helpText (parameterId));
    // Only knob parts pass true to partBounds.
    control->setBounds (partBounds (parts, part, kind == knobKind).getSmallestIntegerContainer());
    addAndMakeVisible (*control);
    controls.push_back (std::move (control));
    placements.push_back (PartPlacement::fromJson (parts, part));
}

juce::Component* SolvanePanel::getLearnKey() const noexcept
{
    return learnKey.get();
}

juce::Component* SolvanePanel::getAdvancedKey() const noexcept
{
    return advancedKey.get();
}

juce::Component* SolvanePanel::getChannelArea() const noexcept
{
    return channelArea.get();
}

void SolvanePanel::updateAdvancedVisibility()
{
    auto apply = [this] (juce::Component& component)
    {
        const auto bounds = component.getBounds();
        // Visible when the drawer is open or the centre is at or above drawerTop. Example: y 300,
        // height 30 gives centre 315 ≤ 320, so it is shown; y 310 gives 325, so it is hidden while
        // closed.
        component.setVisible (advancedOpen || bounds.getY() + bounds.getHeight() / 2 <= drawerTop);
    };

    for (auto& control : controls)
        apply (*control);

    apply (*learnKey);
    apply (*channelArea);
    // The ADVANCED key stays visible in both states, so the drawer can always be reopened.
    advancedKey->setVisible (true);
}

void SolvanePanel::toggleAdvanced()
{
    advancedOpen = ! advancedOpen;
    updateAdvancedVisibility();

    // Called after the visibility update, so the listener sees the new state.
    if (onAdvancedChanged != nullptr)
        onAdvancedChanged();

    repaint();
}

void SolvanePanel::startLearn()
{
    // Request first: the engine takes the request and clears the ready flag it sees next.
    processor.engine.learnRequest.exchange (true);
    processor.engine.learnReady.exchange (false);
    // The message thread's own flag, which the paint and tick code read.
    learning = true;
    repaint();
}

void SolvanePanel::setMidiLabels (const juce::String& armedParameterId, std::vector<MidiMapping> mappings)
{
    armedParamId = armedParameterId;
    midiLabels = std::move (mappings);
    repaint();
}

void SolvanePanel::mouseDown (const juce::MouseEvent& e)
{
    pressedOnPanel (e);
}

void SolvanePanel::mouseUp (const juce::MouseEvent& e)
{
    // Right-button releases and drags are ignored; only a plain click on the logo counts.
    if (e.mods.isRightButtonDown() || e.mouseWasDraggedSinceMouseDown())
        return;

    if (logoArea.contains (e.getPosition()) && onLogoClick != nullptr)
        onLogoClick();
}

void SolvanePanel::resized()
{
    // Every child sits at fixed panel coordinates set at construction.
}

float SolvanePanel::rawValue (const char* parameterId) const
{
    // An ID the parameter tree does not know gives nullptr here, which reads as 0.
    if (const auto* value = processor.parameters.getRawParameterValue (parameterId))
        return value->load();

    return 0.0f;
}
} // namespace vandrel::ui
