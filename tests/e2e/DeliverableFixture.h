#pragma once

// Opens the built deliverables through the test host's own code, as a DAW would.
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <string>

namespace solvane::test
{
struct Deliverable
{
    const char* format;
    const char* path;
};

inline const Deliverable deliverables[] = {
    { "VST3", SOLVANE_VST3_PATH },
    { "CLAP", SOLVANE_CLAP_PATH },
};

inline void PrintTo (const Deliverable& d, std::ostream* os)
{
    *os << d.format;
}

inline std::string deliverableName (const testing::TestParamInfo<Deliverable>& info)
{
    return info.param.format;
}

inline std::unique_ptr<host::HostedPlugin> openDeliverable (const Deliverable& d)
{
    juce::String error;
    auto plugin = host::openPlugin (juce::File (d.path), error);
    EXPECT_NE (plugin, nullptr) << error;
    return plugin;
}

// A 220 Hz sine at -12 dBFS on both channels.
inline juce::AudioBuffer<float> sine (int length, double sampleRate)
{
    juce::AudioBuffer<float> audio (2, length);

    for (int i = 0; i < length; ++i)
    {
        const auto sample = 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * i / sampleRate);
        audio.setSample (0, i, sample);
        audio.setSample (1, i, sample);
    }

    return audio;
}
} // namespace solvane::test
