#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The blurred backdrop of a glass overlay. A wide blur is made cheap by working at a quarter
// of the size with repeated box blurs, each a running sum: constant work per pixel whatever
// the radius. Every byte of a pixel (colour and alpha alike, premultiplied) is one channel.
namespace tarn
{
// Reduces an image to width x height by halving it with 2 x 2 integer averages while it is at
// least twice as large both ways, then stretching whatever remains. Gives a software ARGB
// image.
juce::Image downsampleImage (const juce::Image& source, int width, int height);

// One box-blur pass of radius 4 over the whole image in place: rows, then columns; edge
// pixels repeat.
void boxBlurImage (juce::Image& image);

// One row or one column of a pass. The scratch holds four channels per pixel of the line.
void boxBlurRows (const juce::Image::BitmapData& pixels, int row, std::vector<int>& scratch);
void boxBlurColumns (const juce::Image::BitmapData& pixels, int column, std::vector<int>& scratch);

// A quarter-size, three times blurred copy of the image; null for a null image.
juce::Image makeGlassBackdrop (const juce::Image& image);
} // namespace tarn
