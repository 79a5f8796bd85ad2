#include "RealtimeCounter.h"
#include "processor/SolvaneProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

// Random settings every 32 samples over all parameters, with loud noise in, through the
// real processor: whatever the automation does, the output stays finite and never
// produces subnormal numbers (which cost a hundred times the work on some machines), and
// the audio thread never touches the heap nor takes a lock.
TEST (EngineFuzzTest, RandomAutomationKeepsTheOutputFiniteAndFreeOfSubnormals)
{
    constexpr int block = 32;
    std::mt19937 random (20261214u);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (int os = 0; os <= 2; ++os)
        {
            SolvaneProcessor processor;
            auto& parameters = processor.getParameters();
            ASSERT_EQ (parameters.size(), 36);

            if (auto* oversampling = processor.parameters.getParameter ("os"))
                oversampling->setValueNotifyingHost (oversampling->convertTo0to1 ((float) os));

            processor.prepareToPlay (rate, 512);

            juce::AudioBuffer<float> buffer (2, block);
            juce::MidiBuffer midi;
            const auto blocks = (int) (1.0 * rate) / block;
            long allocations = 0;
            long locks = 0;

            for (int b = 0; b < blocks; ++b)
            {
                for (int change = 0; change < 3; ++change)
                {
                    auto* parameter = parameters[(int) (unit (random) * 35.999f)];
                    parameter->setValueNotifyingHost (unit (random));
                }

                // Up to +12 dBFS, with stretches of silence so the tails decay to nothing.
                const auto amplitude = b % 200 < 150 ? 3.98f * unit (random) : 0.0f;

                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < block; ++i)
                        buffer.setSample (channel, i, amplitude * (2.0f * unit (random) - 1.0f));

                {
                    // Parameter changes notify listeners on this thread; only the audio block counts.
                    solvane::test::RealtimeCounter counter;
                    processor.processBlock (buffer, midi);
                    allocations += counter.allocations();
                    locks += counter.locks();
                }

                for (int channel = 0; channel < 2; ++channel)
                {
                    for (int i = 0; i < block; ++i)
                    {
                        const auto v = buffer.getSample (channel, i);
                        ASSERT_TRUE (std::isfinite (v)) << rate << " Hz, os " << os << ", block " << b;
                        ASSERT_NE (std::fpclassify (v), FP_SUBNORMAL) << rate << " Hz, os " << os << ", block " << b;
                    }
                }
            }

            SCOPED_TRACE (testing::Message() << rate << " Hz, os " << os);
            SOLVANE_EXPECT_REALTIME_SAFE (allocations, locks);
        }
    }
}
