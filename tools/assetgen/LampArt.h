#pragma once

#include "Fonts.h"
#include "Layout.h"

namespace assetgen
{
// The lit keys and pilot lamps. The photograph holds every key dark; a lit frame is the same
// spot of the photograph with the key drawn lit over it, so only the glowing parts change.
struct LampArt
{
    // The key or lamp of a part in panel coordinates, dark or lit.
    static void draw (juce::Graphics& g, const Part& part, const Fonts& fonts, bool lit);

    // The legend printed on a key ("TUBE", "2X"...); empty for keys with only a light.
    static juce::String legend (const juce::String& partName);
};
} // namespace assetgen
