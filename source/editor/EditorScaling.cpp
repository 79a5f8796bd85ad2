#include "SolvaneEditor.h"

#include "compat/DisplayArea.h"
#include "processor/SolvaneProcessor.h"

#include <cmath>

namespace
{
// What fitting leaves free around the window for the host's own frame and bars.
constexpr int fitMarginWidth = 40;
constexpr int fitMarginHeight = 120;

// Assumed when the system tells nothing of its displays.
const juce::Rectangle<int> fallbackUserArea { 0, 0, 1920, 1040 };

int scaled (int units, float scale) noexcept
{
    return juce::roundToInt ((float) units * scale);
}
} // namespace

float SolvaneEditor::usableScale (const float scale) noexcept
{
    return scale > 0.0f ? juce::jlimit (smallestScale, largestScale, scale) : 1.0f;
}

float SolvaneEditor::fittedScale (const float scale, const std::optional<juce::Rectangle<int>> userArea) noexcept
{
    const auto area = userArea.value_or (fallbackUserArea);
    const auto width = (float) (area.getWidth() - fitMarginWidth);
    const auto height = (float) (area.getHeight() - fitMarginHeight);

    // Always against the open drawer's height, so opening it later never overflows.
    const auto fits = [width, height] (float s)
    { return width >= s * (float) canvasWidth && height >= s * (float) openCanvasHeight; };

    if (fits (scale))
        return scale;

    auto best = smallestScale;

    for (const auto preset : scalePresets)
        if (preset <= scale + 0.0001f && fits (preset))
            best = preset;

    return juce::jmax (best, 1.0f);
}

int SolvaneEditor::canvasHeight() const noexcept
{
    return panel.isAdvancedOpen() ? openCanvasHeight : closedCanvasHeight;
}

void SolvaneEditor::layoutChildren()
{
    const auto height = canvasHeight();
    view.setBounds (0, 0, canvasWidth, height);
    topBar.setBounds (0, 0, canvasWidth, topBarHeight);
    panel.setBounds (0, topBarHeight, canvasWidth, height - topBarHeight);

    // Straight on the constrainer: JUCE's setResizeLimits would at once squeeze the window
    // into the new limits under the old aspect ratio, a wrong size the host would see (the
    // drawer closing at 150 % passed through about 1161 x 720 on its way to 1500 x 540).
    // Limits and ratio change together here, and setUiScale then sets the size once.
    if (auto* constrainer = getConstrainer())
    {
        constrainer->setSizeLimits (scaled (canvasWidth, smallestScale), scaled (height, smallestScale),
                                    scaled (canvasWidth, largestScale), scaled (height, largestScale));
        constrainer->setFixedAspectRatio ((double) canvasWidth / (double) height);
    }
}

float SolvaneEditor::coveringHeightScale (const float widthScale) const noexcept
{
    // A host size a hair off the window's ratio comes back rounded up (1250 x 450.00002 gives
    // 451 rows), and the spare row would show the editor's fill as a thin line under the
    // panel. Up to that much, the view stretches over the whole height: a pixel at most,
    // which no one sees. A host that forces a size further off leaves the band as it is.
    const auto canvas = (float) canvasHeight();
    const auto spare = (float) getHeight() - canvas * widthScale;

    return spare > 0.0f && spare <= 1.0f ? (float) getHeight() / canvas : widthScale;
}

void SolvaneEditor::setUiScale (const float scale, const bool fit)
{
    auto s = usableScale (scale);

    if (fit && s > 1.0f)
        s = fittedScale (s, tarn::compat::displayUserArea (*this));

    currentScale = s;

    {
        const juce::ScopedValueSetter<bool> setting (settingScale, true);
        setBounds (getX(), getY(), scaled (canvasWidth, s), scaled (canvasHeight(), s));
    }

    view.setTransform (juce::AffineTransform::scale (s, coveringHeightScale (s)));

    view.repaint();
}

void SolvaneEditor::resized()
{
    const auto width = getWidth();

    if (width <= 0)
        return;

    const auto s = (float) width / (float) canvasWidth;
    view.setTransform (juce::AffineTransform::scale (s, coveringHeightScale (s)));

    // A host or corner-grip resize is remembered in the plug-in state; a size set by
    // setUiScale is not.
    if (! settingScale && std::abs (s - currentScale) > 0.0001f)
    {
        currentScale = s;
        solvaneProcessor.platform.setUiScale (s);
    }
}

void SolvaneEditor::parentHierarchyChanged()
{
    // A quick start opened before the window reached the screen counts once it is there.
    markQuickStartSeenWhenShown();

    // Keys that no component of ours takes end at the window's outermost component.
    attachKeyRouter();

    // The constructor fitted the window to the primary display; once it is on screen, fit it
    // to the display it really opened on, at the scale of a host state restored meanwhile.
    if (! refitPosted && getPeer() != nullptr)
    {
        refitPosted = true;

        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<SolvaneEditor> (this)]
        {
            if (safe != nullptr && safe->isShowing())
                safe->setUiScale (safe->refitScale(), true);
        });
    }
}

float SolvaneEditor::refitScale() const noexcept
{
    const auto stored = solvaneProcessor.platform.uiScale.load();
    return stored != storedScaleAtOpening ? stored : currentScale;
}
