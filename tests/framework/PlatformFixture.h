#pragma once

// A prepared processor with its Platform, and the few moves the Platform tests make: set
// and read parameters in their own units, run audio blocks, tick the Platform timer, take
// and give host state.
#include "processor/SolvaneProcessor.h"

#include "JucePrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace solvane::test
{
// JUCE's binary XML form around any text, so that tests can hand the Platform whatever
// a host might.
inline juce::MemoryBlock binaryXml (const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8() + 1);
    out << text;
    out.writeByte (0);
    return out.getMemoryBlock();
}

inline juce::String xmlOf (const juce::MemoryBlock& blob)
{
    if (blob.getSize() <= 8)
        return {};

    return juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9);
}

class PlatformFixture : public ::testing::Test
{
protected:
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 480;

    void SetUp() override
    {
        processor->prepareToPlay (rate, blockSize);
    }

    vandrel::Platform& platform() const { return processor->platform; }

    juce::RangedAudioParameter& parameter (const juce::String& id) const
    {
        auto* found = processor->parameters.getParameter (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }

    // As a host sets it: no gesture, the host is told.
    void setPlain (const juce::String& id, float plainValue) const
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
    }

    // As the panel sets it: one gesture.
    void turn (const juce::String& id, float plainValue) const
    {
        auto& p = parameter (id);
        p.beginChangeGesture();
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
        p.endChangeGesture();
    }

    float plain (const juce::String& id) const
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getValue());
    }

    juce::MemoryBlock state() const
    {
        juce::MemoryBlock blob;
        processor->getStateInformation (blob);
        return blob;
    }

    bool restore (const juce::MemoryBlock& blob) const
    {
        return platform().setState (blob.getData(), (int) blob.getSize());
    }

    // One block of a 220 Hz sine at -12 dBFS through processBlock; the phase runs on from
    // block to block.
    juce::AudioBuffer<float> runBlock (int samples = blockSize)
    {
        juce::AudioBuffer<float> buffer (2, samples);

        for (int i = 0; i < samples; ++i, ++sinePosition)
        {
            const auto sample = 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * (double) sinePosition / rate);
            buffer.setSample (0, i, sample);
            buffer.setSample (1, i, sample);
        }

        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
        return buffer;
    }

    // Blocks and timer ticks in turn, as a host's audio and message threads would run them,
    // until the condition holds or the number of rounds runs out.
    template <typename Condition>
    bool runUntil (Condition&& condition, int rounds = 200)
    {
        for (int i = 0; i < rounds && ! condition(); ++i)
        {
            runBlock();
            platform().timerCallback();
        }

        return condition();
    }

    // The names of the steps undo can take back, the latest first.
    juce::StringArray undoSteps() const
    {
        return processor->undoManager.getUndoDescriptions();
    }

    std::unique_ptr<SolvaneProcessor> processor = std::make_unique<SolvaneProcessor>();
    juce::int64 sinePosition = 0;
};
} // namespace solvane::test
