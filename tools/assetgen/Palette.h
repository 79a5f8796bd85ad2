#pragma once

#include <juce_graphics/juce_graphics.h>

// The theme colours the panel art is painted in (the plug-in's palette, by value: the
// generator is built before, and apart from, the plug-in's code).
namespace assetgen::colours
{
inline const juce::Colour navyDeepWarm { 0xff171213 };
inline const juce::Colour navyWarm { 0xff241c1d };
inline const juce::Colour slateWarm { 0xff312728 };
inline const juce::Colour steelWarm { 0xff443534 };
inline const juce::Colour steelMidWarm { 0xff5d4742 };
inline const juce::Colour greyDarkWarm { 0xff7a5d52 };
inline const juce::Colour greyWarm { 0xffae9185 };
inline const juce::Colour greyLightWarm { 0xffc9b6af };
inline const juce::Colour paperWarm { 0xfff5eee8 };
inline const juce::Colour paper { 0xfff4f1ea };
inline const juce::Colour amber { 0xffe4a43c };
inline const juce::Colour sand { 0xfff5deae };
inline const juce::Colour cream { 0xfff4e7ce };
inline const juce::Colour creamLight { 0xfffff3d6 };
inline const juce::Colour ink { 0xff1d1a10 };
inline const juce::Colour warmBrown { 0xff8a5638 };
inline const juce::Colour leather { 0xff5c3b2a };
inline const juce::Colour espresso { 0xff2a1a12 };
inline const juce::Colour orange { 0xffff9a3c };
inline const juce::Colour tan { 0xffd7c0a0 };
inline const juce::Colour signalRed { 0xffd8432a };
inline const juce::Colour ivory { 0xfffff1ea };
} // namespace assetgen::colours
