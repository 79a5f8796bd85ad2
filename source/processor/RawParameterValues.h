#pragma once

#include "ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

// Lock-free access to the 36 raw parameter values by host-order position, for the audio
// thread. A value that is somehow not finite reads as the parameter's default.
class RawParameterValues
{
public:
    explicit RawParameterValues (juce::AudioProcessorValueTreeState& store);

    float raw (int index) const noexcept;

    // The raw value rounded to the nearest integer, halves to even.
    int choice (int index) const noexcept;

    // Above 0.5.
    bool on (int index) const noexcept;

private:
    std::array<std::atomic<float>*, solvane::ids::count> values {};
    std::array<float, solvane::ids::count> defaults {};
};
