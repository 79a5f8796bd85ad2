#pragma once

#include "Fonts.h"
#include "Layout.h"

#include <map>

namespace assetgen
{
// Review images: the art as the plug-in composes it, without a host.
struct ContactSheet
{
    // The 1x photograph with every knob (at frame 64, with its shadow) and every lamp lit.
    static juce::Image panel (const Layout& layout, const juce::Image& photo,
                              const std::map<juce::String, juce::Image>& strips,
                              const std::map<juce::String, juce::Image>& shadows);

    // Every knob at frames 0, 64 and 127, one row per frame, on the panel's metal.
    static juce::Image knobs (const Layout& layout, const Fonts& fonts,
                              const std::map<juce::String, juce::Image>& strips,
                              const std::map<juce::String, juce::Image>& shadows);
};
} // namespace assetgen
