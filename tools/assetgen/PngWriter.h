#pragma once

#include <juce_graphics/juce_graphics.h>

// The generator's PNG encoder. The files are plain PNGs (RGBA for images with alpha, RGB
// otherwise), written so that the plug-in's reader can decode one image on several threads:
// the compressed rows are cut into segments that inflate on their own, listed in a private
// chunk (source/editor/PngSegments.h). Fixed settings: the same pixels give the same bytes.
namespace assetgen
{
bool writeSegmentedPng (const juce::Image& image, juce::OutputStream& out);
} // namespace assetgen
