// Deferred switching through a real processor: what waits for the fade, what applies at
// once, and what a restore does to a switch in progress.
#include "PlatformFixture.h"

#include <thread>

namespace solvane::test
{
namespace
{
float peakOf (const juce::AudioBuffer<float>& buffer)
{
    return buffer.getMagnitude (0, buffer.getNumSamples());
}
} // namespace

TEST_F (PlatformFixture, WithTheHostStoppedALoadAppliesAtOnce)
{
    ASSERT_FALSE (platform().isAudioRunning());
    ASSERT_TRUE (platform().loadFactoryPreset ("Vocal Glow"));

    EXPECT_FALSE (platform().isSwitchPending());
    EXPECT_EQ (platform().swapFade.target.load(), 0);
    EXPECT_EQ (plain ("gain"), 6.0f);
    EXPECT_EQ (platform().currentName(), "Vocal Glow");
}

TEST_F (PlatformFixture, WhileAudioRunsALoadWaitsForTheFadeOut)
{
    runBlock();
    ASSERT_TRUE (platform().isAudioRunning());
    ASSERT_TRUE (platform().loadFactoryPreset ("Vocal Glow"));

    EXPECT_TRUE (platform().isSwitchPending());
    EXPECT_EQ (plain ("gain"), 4.0f) << "nothing changes before the audio side is silent";

    // One block fades out and acknowledges; the next tick applies the change.
    runBlock();
    EXPECT_EQ (platform().swapFade.acked.load(), platform().swapFade.target.load());
    platform().timerCallback();

    EXPECT_FALSE (platform().isSwitchPending());
    EXPECT_EQ (plain ("gain"), 6.0f);
    EXPECT_EQ (platform().swapFade.completed.load(), platform().swapFade.target.load());
    EXPECT_EQ (platform().getTimerInterval(), 33);
}

TEST_F (PlatformFixture, ALoadThatChangesNothingAppliesAtOnceWithoutAFade)
{
    runBlock();
    ASSERT_TRUE (platform().loadInit());
    EXPECT_FALSE (platform().isSwitchPending());
    EXPECT_EQ (platform().swapFade.target.load(), 0);
}

TEST_F (PlatformFixture, TwoLoadsDuringOneSwitchShareOneFadeAndRunInOrder)
{
    runBlock();
    platform().loadFactoryPreset ("Vocal Glow");
    platform().loadFactoryPreset ("Kick Thump");
    EXPECT_EQ (platform().swapFade.target.load(), 1);
    EXPECT_EQ (platform().getTimerInterval(), 2);

    ASSERT_TRUE (runUntil ([this] { return ! platform().isSwitchPending(); }));
    EXPECT_EQ (platform().swapFade.target.load(), 1);
    EXPECT_EQ (platform().currentName(), "Kick Thump");
    EXPECT_EQ (undoSteps(), juce::StringArray ({ "Preset: Kick Thump", "Preset: Vocal Glow" }));
}

TEST_F (PlatformFixture, ARestoreDuringAQueuedSwitchDropsTheChangeAndTheLevelReturns)
{
    const auto saved = state();
    runBlock();
    platform().loadFactoryPreset ("Drum Room Smash");
    ASSERT_TRUE (platform().isSwitchPending());
    runBlock();

    ASSERT_TRUE (restore (saved));
    EXPECT_FALSE (platform().isSwitchPending());
    EXPECT_EQ (platform().swapFade.completed.load(), platform().swapFade.target.load());

    // The preset never loads, and after the hold and the fade-in the sine is back.
    for (int i = 0; i < 20; ++i)
    {
        runBlock();
        platform().timerCallback();
    }

    EXPECT_EQ (platform().currentName(), "Init");
    EXPECT_EQ (plain ("gain"), 4.0f);
    EXPECT_EQ (platform().swapFade.gain, 1.0f);
    EXPECT_GT (peakOf (runBlock()), 0.1f);
}

TEST_F (PlatformFixture, ASwitchIsAppliedWhenAudioStopsOrNeverAnswers)
{
    // Audio stops: the next tick sees it and applies.
    runBlock();
    platform().loadFactoryPreset ("Vocal Glow");
    ASSERT_TRUE (platform().isSwitchPending());
    std::this_thread::sleep_for (std::chrono::milliseconds (150));
    platform().timerCallback();
    EXPECT_FALSE (platform().isSwitchPending());
    EXPECT_EQ (plain ("gain"), 6.0f);

    // Bypass switched on counts as stopped.
    runBlock();
    platform().loadFactoryPreset ("Kick Thump");
    ASSERT_TRUE (platform().isSwitchPending());
    setPlain ("bypass", 1.0f);
    platform().timerCallback();
    EXPECT_FALSE (platform().isSwitchPending());
}

TEST_F (PlatformFixture, APassThroughBlockAcknowledgesAPendingSwitchAtOnce)
{
    runBlock();
    platform().loadFactoryPreset ("Vocal Glow");

    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    processor->processBlockBypassed (buffer, midi);

    EXPECT_EQ (platform().swapFade.acked.load(), platform().swapFade.target.load());
    EXPECT_FALSE (platform().isAudioRunning());
    platform().timerCallback();
    EXPECT_FALSE (platform().isSwitchPending());

    // Back to normal blocks, the output fades in from silence.
    const auto first = runBlock();
    EXPECT_LT (std::abs (first.getSample (0, 0)), 1.0e-4f);
    EXPECT_GT (platform().swapFade.gain, 0.9f);
}

TEST_F (PlatformFixture, SlotCopyNeverFadesUnlessAChangeIsStillQueued)
{
    runBlock();
    platform().copySlotToOther();
    EXPECT_FALSE (platform().isSwitchPending());

    platform().loadFactoryPreset ("Vocal Glow");
    platform().copySlotToOther();
    EXPECT_EQ (platform().swapFade.target.load(), 1);

    ASSERT_TRUE (runUntil ([this] { return ! platform().isSwitchPending(); }));
    platform().selectSlot (1);
    ASSERT_TRUE (runUntil ([this] { return ! platform().isSwitchPending(); }));

    // B was filled by the copy after the load ran, so it holds the loaded preset.
    EXPECT_EQ (platform().currentIdentity(), (vandrel::Platform::Identity { "Vocal Glow", 0, 1 }));
    EXPECT_EQ (plain ("gain"), 6.0f);
}

TEST_F (PlatformFixture, TheFadeRunsAfterTheEngineOnTheProcessorsOutput)
{
    runBlock();
    platform().loadFactoryPreset ("Vocal Glow");

    // The block that fades out ends in silence; the audio-side numbers move only there.
    const auto out = runBlock();
    EXPECT_GT (std::abs (out.getSample (0, 10)), 0.0f);
    EXPECT_EQ (out.getMagnitude (blockSize - 200, 200), 0.0f);
}
} // namespace solvane::test
