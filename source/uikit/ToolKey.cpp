/*
 * Paints the top bar's key. A toggling key that is on gets a solid rounded fill; an enabled key
 * under the pointer gets an outline; any other key gets no frame. A glyph, when one is set, is
 * drawn in place of the button text, in an ink chosen by state.
 */
#include "ToolKey.h"

#include "Fonts.h"
#include "GlassPainters.h"
#include "Palette.h"

namespace tarn::parts
{
ToolKey::ToolKey (const juce::String& name, const bool togglesState)
    : juce::Button (name), toggles (togglesState)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
}

void ToolKey::paintButton (juce::Graphics& g, const bool shouldDrawButtonAsHighlighted, const bool shouldDrawButtonAsDown)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    // A key built without toggling always paints as off, whatever its toggle state.
    const auto isOn = toggles && getToggleState();
    const auto enabled = isEnabled();

    if (isOn)
    {
        g.setColour (palette::paperWarm);
        g.fillRoundedRectangle (0.0f, 0.0f, width, height, 3.0f);
    }
    else if (shouldDrawButtonAsHighlighted && enabled)
    {
        g.setColour (palette::steelWarm);
        // The half-pixel inset keeps the 1-pixel outline on whole pixels.
        g.drawRoundedRectangle (juce::Rectangle<float> (width, height).reduced (0.5f), 3.0f, 1.0f);
    }

    auto ink = isOn ? palette::navyDeepWarm : palette::greyLightWarm;

    // Disabled keys keep their ink's colour at 35% of its alpha.
    if (! enabled)
        ink = ink.withMultipliedAlpha (0.35f);

    // A pressed, enabled key drops its content one pixel; a disabled key never moves.
    const auto dy = shouldDrawButtonAsDown && enabled ? 1.0f : 0.0f;

    if (glyph != nullptr)
        drawToolGlyph (g, { 0.0f, dy, width, height }, ink, glyph, glyphHeight);
    else
        drawTextAnchored (g, getButtonText(), width / 2.0f, dy, height, anchor::centre,
                          fontFor (typeface::condensedSemiBold, 11.0f, 0.08f), ink);
}
} // namespace tarn::parts
