#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace assetgen
{
// Integer hash noise: the same coordinates give the same value on every machine, so the
// generated files are byte-identical from run to run.
inline uint32_t hash32 (uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

inline float hashUnit (int x, int y, uint32_t seed)
{
    const auto h = hash32 ((uint32_t) x * 0x9e3779b1U ^ hash32 ((uint32_t) y + seed * 0x85ebca6bU));
    return (float) (h & 0xffffffU) / (float) 0xffffff;
}

// Smooth value noise in 0..1 at a real-valued position.
float valueNoise (float x, float y, uint32_t seed);

// Separable box blur of an alpha map, repeated for an almost Gaussian soft edge.
void blurAlpha (std::vector<float>& alpha, int width, int height, int radius, int passes);

// A single-channel image of an alpha map in one colour.
juce::Image imageFromAlpha (const std::vector<float>& alpha, int width, int height, juce::Colour colour);

// Encoders with fixed settings: same pixels, same bytes.
bool writePng (const juce::Image& image, const juce::File& file);
bool writeJpeg (const juce::Image& image, const juce::File& file, float quality);

// Stacks equally sized frames vertically, frame 0 at the top.
juce::Image stackFrames (const std::vector<juce::Image>& frames);

// Average luminance (0..1) of the pixels, each weighted by its alpha.
float averageLuminance (const juce::Image& image, juce::Rectangle<int> area);
} // namespace assetgen
