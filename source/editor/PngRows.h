#pragma once

#include <cstddef>
#include <cstdint>

// The per-row work of decoding the panel's 8-bit RGBA PNGs, four bytes per pixel: undoing a
// row's filter and turning straight RGBA into JUCE's premultiplied ARGB. Both run over tens of
// megabytes when a window first opens at 2x, so they work on whole pixels in SSE2 registers.
namespace vandrel::ui::pngrows
{
// Undoes the filter of one row in place. `prior` is the row above, already unfiltered (zeros
// above the first row); `bytes` is a multiple of four. False for an unknown filter type.
bool unfilterRgba (uint8_t filterType, uint8_t* row, const uint8_t* prior, size_t bytes);

// Straight RGBA to JUCE's premultiplied ARGB in memory order, bit for bit what JUCE's own
// PNG reader makes of the same pixels.
void rgbaToPremultipliedArgb (const uint8_t* rgba, uint8_t* argb, size_t pixels);
} // namespace vandrel::ui::pngrows
