/*
 * Holds the glass look's two process-wide values: the accent, a function-local static reached by
 * reference through one accessor, and the tint alpha, clamped into 0..1 when set.
 */
#include "GlassSettings.h"

#include "Palette.h"

namespace tarn
{
float glassTintAlpha = 0.55f;

juce::Colour& glassAccentRef()
{
    // Made on first use, after the palette has loaded.
    static juce::Colour accent = palette::amber;
    return accent;
}

juce::Colour glassAccent()
{
    return glassAccentRef();
}

void setGlassAccent (const juce::Colour colour)
{
    glassAccentRef() = colour;
}

void setGlassTintAlpha (const float alpha)
{
    glassTintAlpha = juce::jlimit (0.0f, 1.0f, alpha);
}

juce::Colour textOnAccent()
{
    // Accents brighter than 0.55 take the dark warm text, all others white.
    return glassAccent().getPerceivedBrightness() > 0.55f ? palette::navyDeepWarm : juce::Colours::white;
}
} // namespace tarn
