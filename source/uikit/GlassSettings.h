#pragma once

#include <juce_graphics/juce_graphics.h>

// The glass widgets' process-wide settings. Each new editor writes them, so the last editor
// opened decides the look for all; message thread only.
namespace tarn
{
// The colour of accent-filled glass keys: amber until an editor sets its own.
juce::Colour& glassAccentRef();
juce::Colour glassAccent();
void setGlassAccent (juce::Colour colour);

// How opaque the warm tint over a glass overlay's blurred backdrop is (0..1).
extern float glassTintAlpha;
void setGlassTintAlpha (float alpha);

// The text colour that reads on a key filled with the current accent.
juce::Colour textOnAccent();
} // namespace tarn
