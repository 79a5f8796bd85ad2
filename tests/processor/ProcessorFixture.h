/*
 * Test fixture that gives each test a freshly built SolvaneProcessor, with helpers to find a
 * parameter by ID and set or format it in plain units, plus a sine filler for audio buffers.
 */
#pragma once

#include "processor/SolvaneProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace solvane::test
{
// A processor with helpers to reach its parameters by ID in plain units.
class ProcessorFixture : public ::testing::Test
{
protected:
    std::unique_ptr<SolvaneProcessor> processor = std::make_unique<SolvaneProcessor>();

    juce::RangedAudioParameter& parameter (const juce::String& id) const
    {
        // The lookup goes through the processor's parameter store; a missing ID is reported as a
        // test failure.
        auto* found = processor->parameters.getParameter (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }

    void setPlain (const juce::String& id, float plainValue) const
    {
        auto& p = parameter (id);
        // The plain value is normalised first and sent through the host path, so listeners and the
        // store update as they would for a host.
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
    }

    juce::String textOf (const juce::String& id, float plainValue) const
    {
        auto& p = parameter (id);
        return p.getText (p.convertTo0to1 (plainValue), 64);
    }
};

inline void fillSine (juce::AudioBuffer<float>& buffer, double frequency, double sampleRate, float amplitude)
{
    // Every channel gets the same sine, starting at zero phase, so the channels are identical
    // until a test changes one.
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i,
                              amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate));
}
} // namespace solvane::test
