/*
 * Paints a GlassButton as a glass key through drawGlassKey, with its hover, press and enabled
 * state, its accent and on flags, and 14-point text.
 */
#include "GlassButton.h"

#include "GlassPainters.h"

namespace tarn
{
GlassButton::GlassButton (const juce::String& name)
    : juce::Button (name)
{
    setWantsKeyboardFocus (false);
}

void GlassButton::paintButton (juce::Graphics& g, const bool shouldDrawButtonAsHighlighted,
                               const bool shouldDrawButtonAsDown)
{
    drawGlassKey (g, getLocalBounds().toFloat().reduced (1.0f), getButtonText(), shouldDrawButtonAsHighlighted,
                  shouldDrawButtonAsDown, isEnabled(), accent, on, 14.0f);
}
} // namespace tarn
