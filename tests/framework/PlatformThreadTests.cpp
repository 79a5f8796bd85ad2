// The Platform across threads: host state on threads other than the message thread, and
// an audio thread running against everything the message thread does. Run these under the
// ThreadSanitizer build too (scripts/sanitize thread).
#include "PlatformFixture.h"

#include <atomic>
#include <random>
#include <thread>

namespace solvane::test
{
namespace
{
constexpr int waitMs = 10000;

juce::MemoryBlock stateOf (SolvaneProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}
} // namespace

TEST_F (PlatformFixture, StateRestoredOnAWorkerIsThereAtOnceWithoutWaitingForABusyMessageThread)
{
    // The state to restore: other values and another name.
    auto donor = std::make_unique<SolvaneProcessor>();
    donor->parameters.getParameter ("gain")->setValueNotifyingHost (donor->parameters.getParameter ("gain")->convertTo0to1 (9.0f));
    donor->platform.setIdentity ({ "From The Host", 1, 0 }, false);
    const auto saved = stateOf (*donor);

    turn ("trim", 4.0f);
    ASSERT_TRUE (platform().canUndo());

    // The message thread (this one) stays busy until the worker is done: anything the
    // worker waited for here would never come.
    juce::MemoryBlock seenOnWorker;
    juce::WaitableEvent done;
    bool accepted = false;

    std::thread worker ([&]
    {
        accepted = platform().setState (saved.getData(), (int) saved.getSize());
        platform().getState (seenOnWorker);
        done.signal();
    });

    const auto finished = done.wait (waitMs);
    worker.join();
    ASSERT_TRUE (finished) << "setState waited for the message thread";
    ASSERT_TRUE (accepted);
    EXPECT_TRUE (seenOnWorker == saved);
    EXPECT_EQ (plain ("gain"), 9.0f);
    EXPECT_EQ (platform().currentName(), "From The Host");

    // What belongs to the message thread follows when it is free again.
    platform().handleUpdateNowIfNeeded();
    EXPECT_FALSE (platform().canUndo());
    EXPECT_EQ ((float) processor->parameters.state.getChildWithProperty ("id", "gain")["value"], 9.0f);
    EXPECT_EQ ((float) processor->parameters.state.getChildWithProperty ("id", "trim")["value"], 0.0f);
    EXPECT_TRUE (state() == saved);
}

TEST_F (PlatformFixture, AQueuedChangeAlreadyRunningCannotOverwriteARestoreFromAnotherThread)
{
    const auto saved = state();
    const auto vocalGlow = []
    {
        vandrel::Platform::Target target;
        target.values.set ("gain", 6.0);
        target.values.set ("hpf", 2.0);
        target.name = "Vocal Glow";
        return target;
    }();

    // A change the timer has taken from the queue and is running when the host restores a
    // state on its own thread; it finishes after the restore.
    juce::WaitableEvent started, restored;
    runBlock();
    platform().runDeferred ([&]
    {
        started.signal();
        restored.wait (waitMs);
        platform().applyTarget (vocalGlow);
    }, true);
    ASSERT_TRUE (platform().isSwitchPending());

    std::thread host ([&]
    {
        started.wait (waitMs);
        platform().setState (saved.getData(), (int) saved.getSize());
        restored.signal();
    });

    runBlock();
    platform().timerCallback();
    host.join();
    ASSERT_FALSE (platform().isSwitchPending());

    platform().handleUpdateNowIfNeeded();
    EXPECT_EQ (plain ("gain"), 4.0f);
    EXPECT_EQ (plain ("hpf"), 0.0f);
    EXPECT_EQ (platform().currentName(), "Init");
    EXPECT_TRUE (state() == saved);
    EXPECT_FALSE (platform().canUndo());
}

TEST_F (PlatformFixture, AudioKeepsRunningCleanWhileEverythingElseHappensOnOtherThreads)
{
    const auto saved = state();
    std::atomic<bool> stop { false };
    std::atomic<int> nonFinite { 0 }, blocks { 0 }, states { 0 };

    // The audio thread: blocks of a sine, as a host plays.
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::int64 position = 0;

        while (! stop.load())
        {
            for (int i = 0; i < blockSize; ++i, ++position)
                for (int channel = 0; channel < 2; ++channel)
                    buffer.setSample (channel, i, 0.25f * (float) std::sin (0.0288 * (double) position));

            // Now and then the host changes the program from here, as some do.
            if (position % (blockSize * 64) == 0)
                processor->setCurrentProgram ((int) ((position / blockSize) % 19));

            processor->processBlock (buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (channel, i)))
                        nonFinite.fetch_add (1);

            blocks.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    });

    // A host thread saving the state again and again.
    std::thread saver ([&]
    {
        while (! stop.load())
        {
            juce::MemoryBlock blob;
            platform().getState (blob);

            if (platform().setState (blob.getData(), (int) blob.getSize()))
                states.fetch_add (1);
        }
    });

    // The message thread: preset loads and steps, undo and redo, slots, restores, the timer.
    std::mt19937 random (7u);
    const juce::StringArray presets { "Vocal Glow", "Kick Thump", "Fuzz Box", "Init", "Bass DI Iron" };
    const auto until = juce::Time::getMillisecondCounterHiRes() + 1500.0;

    while (juce::Time::getMillisecondCounterHiRes() < until)
    {
        switch (random() % 9)
        {
            case 0: platform().loadFactoryPreset (presets[(int) (random() % (unsigned) presets.size())]); break;
            case 1: platform().undo(); break;
            case 2: platform().redo(); break;
            case 3: platform().selectSlot ((int) (random() % 2)); break;
            case 4: restore (saved); break;
            case 5: platform().step (random() % 2 == 0 ? 1 : -1); break;
            case 6: platform().copySlotToOther(); break;
            case 7: platform().loadInit(); break;
            default: turn ("trim", (float) (random() % 20) - 10.0f); break;
        }

        platform().timerCallback();
        platform().handleUpdateNowIfNeeded();
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    stop.store (true);
    audio.join();
    saver.join();
    platform().drainDeferred();

    EXPECT_EQ (nonFinite.load(), 0);
    EXPECT_GT (blocks.load(), 100);
    EXPECT_GT (states.load(), 10);
}
} // namespace solvane::test
