#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tarn
{
// 1 / (1 + exp(-x / k)): a soft step of width about k around 0.
float logistic (float x, float k) noexcept;

// Burns the glass sheen into the top rows of an image (all rows for a negative count): two
// soft bright stripes towards the right, darker on the left, strongest at the top. Each pixel
// is touched once; transparent pixels stay as they are. Meant for cached backgrounds, not for
// painting.
void applyGlassHighlight (juce::Image& image, int rows);
} // namespace tarn
