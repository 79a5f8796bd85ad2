#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tarn
{
// Pulls a colour towards the palette's warm brown at the colour's own lightness and alpha;
// dark colours are also darkened a little so warm panels keep their depth.
juce::Colour warmTint (juce::Colour colour) noexcept;

// The theme's colours. They are filled while the library loads, before any component exists,
// and never written afterwards, so any thread may read them. Only code that runs after load
// (components, painters) may read them: no static initialiser of another file should.
namespace palette
{
// Base colours.
extern const juce::Colour navy;
extern const juce::Colour slate;
extern const juce::Colour navyDeep;
extern const juce::Colour steel;
extern const juce::Colour steelMid;
extern const juce::Colour paper;
extern const juce::Colour amber;
extern const juce::Colour sand;
extern const juce::Colour cream;
extern const juce::Colour creamLight;
extern const juce::Colour ink;
extern const juce::Colour grey;
extern const juce::Colour greyDark;
extern const juce::Colour greyLight;
extern const juce::Colour mist;
extern const juce::Colour mistLight;
extern const juce::Colour warmBrown;
extern const juce::Colour leather;
extern const juce::Colour espresso;
extern const juce::Colour orange;
extern const juce::Colour tan;
extern const juce::Colour signalRed;
extern const juce::Colour ivory;

// Warm variants: warmTint of the base colour of the same name.
extern const juce::Colour navyWarm;
extern const juce::Colour slateWarm;
extern const juce::Colour navyDeepWarm;
extern const juce::Colour steelWarm;
extern const juce::Colour steelMidWarm;
extern const juce::Colour paperWarm;
extern const juce::Colour greyWarm;
extern const juce::Colour greyDarkWarm;
extern const juce::Colour greyLightWarm;
extern const juce::Colour mistWarm;
extern const juce::Colour mistLightWarm;
// The cream and black that glass is painted with, at an alpha.
namespace glassTint
{
inline juce::Colour cream (float alpha) { return palette::cream.withAlpha (alpha); }
inline juce::Colour cream (juce::uint8 alpha) { return palette::cream.withAlpha (alpha); }
inline juce::Colour black (float alpha) { return juce::Colours::black.withAlpha (alpha); }
inline juce::Colour black (juce::uint8 alpha) { return juce::Colours::black.withAlpha (alpha); }
} // namespace glassTint
} // namespace palette
} // namespace tarn
