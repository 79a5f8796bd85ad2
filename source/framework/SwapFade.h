#pragma once

// The audio side of click-free switching. It passes audio through untouched until a
// settings switch asks it to fade.
class SwapFade
{
public:
    void process (float* const* channels, int numChannels, int numSamples, double sampleRate,
                  int latencySamples, double gapMs) noexcept;
};
