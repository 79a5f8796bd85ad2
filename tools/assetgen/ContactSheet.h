#pragma once

#include "Fonts.h"
#include "Layout.h"

#include <map>

namespace assetgen
{
// Review images: the art as the plug-in composes it, without a host.
struct ContactSheet
{
    // The photograph with every knob (at frame 64, over its shadow) and every lamp lit, all
    // images of one scale (1 or 2), composed by the plug-in's own panel composition in its
    // drawing order, with the VU needle at -3 dB, read-outs "0.35  %" and "07" and the drawer
    // chevron open. Every image is decoded from its file in `assets`, as the plug-in decodes
    // the embedded copy; a null image when the photograph is missing.
    static juce::Image panel (const Layout& layout, const Fonts& fonts, const juce::File& assets, float scale);

    // Every knob at frames 0, 64 and 127 (one row each) over its shadow, on the panel's metal.
    static juce::Image knobs (const Layout& layout, const Fonts& fonts, float scale,
                              const std::map<juce::String, juce::Image>& strips,
                              const std::map<juce::String, juce::Image>& shadows);
};
} // namespace assetgen
