// The editor opens, draws and closes on the message thread while the audio thread keeps
// processing, as it does in every host. ThreadSanitizer (scripts/sanitize thread) runs this
// to find unsynchronised access between the two; every build checks that nothing hangs and
// the audio stays clean.
#include "ModalAlerts.h"
#include "processor/SolvaneProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace solvane::test
{
TEST (EditorWithAudio, OpensDrawsAndClosesWhileTheAudioThreadRuns)
{
    constexpr int blockSize = 256;
    SolvaneProcessor processor;
    processor.prepareToPlay (48000.0, blockSize);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> clean { true };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int block = 0; running.load(); ++block)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, 0.25f * std::sin (0.03f * (float) (block * blockSize + i)));

            processor.processBlock (buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (channel, i)))
                        clean = false;

            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    auto* delta = processor.parameters.getParameter ("delta");

    for (int round = 0; round < 4; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        delta->setValueNotifyingHost (1.0f);

        // Its timers read the meters, and a picture of it paints everything once.
        runMessages (120);
        const auto picture = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_FALSE (picture.isNull());
        editor.reset();
        runMessages (20);
    }

    running = false;
    audio.join();

    EXPECT_GT (blocks.load(), 0);
    EXPECT_TRUE (clean.load());
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}
} // namespace solvane::test
