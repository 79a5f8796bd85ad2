// Undo: what makes one step, what steps are called, and what undoing them brings back.
#include "PlatformFixture.h"

namespace solvane::test
{
namespace
{
class Undo : public PlatformFixture
{
protected:
    bool switchDone() const { return ! platform().isSwitchPending(); }

    void finishSwitch()
    {
        ASSERT_TRUE (runUntil ([this] { return switchDone(); }));
    }

    using Identity = vandrel::Platform::Identity;
};
} // namespace

TEST_F (Undo, OneKnobGestureIsOneUnnamedStepThatUndoesWithoutAFade)
{
    auto& gain = parameter ("gain");
    gain.beginChangeGesture();

    for (const auto value : { 5.0f, 6.0f, 8.0f })
        gain.setValueNotifyingHost (gain.convertTo0to1 (value));

    gain.endChangeGesture();
    EXPECT_EQ (undoSteps(), juce::StringArray ({ "" }));

    runBlock();
    platform().undo();
    EXPECT_FALSE (platform().isSwitchPending());
    EXPECT_EQ (plain ("gain"), 4.0f);
    EXPECT_TRUE (platform().canRedo());
    EXPECT_EQ ((float) processor->parameters.state.getChildWithProperty ("id", "gain")["value"], 4.0f);
}

TEST_F (Undo, APresetLoadIsOneNamedStepThatBringsValuesAndIdentityBackWithAFade)
{
    turn ("trim", 3.0f);
    runBlock();
    platform().loadFactoryPreset ("Vocal Glow");
    finishSwitch();
    EXPECT_EQ (undoSteps(), juce::StringArray ({ "Preset: Vocal Glow", "" }));
    EXPECT_EQ (plain ("trim"), 0.0f);

    platform().undo();
    EXPECT_TRUE (platform().isSwitchPending()) << "a preset step fades like the load did";
    finishSwitch();
    EXPECT_EQ (plain ("gain"), 4.0f);
    EXPECT_EQ (plain ("trim"), 3.0f);
    EXPECT_EQ (platform().currentIdentity(), (Identity { "Init", 0, 0 }));
    EXPECT_EQ (platform().getCurrentProgram(), 0);

    platform().redo();
    EXPECT_TRUE (platform().isSwitchPending());
    finishSwitch();
    EXPECT_EQ (plain ("gain"), 6.0f);
    EXPECT_EQ (platform().currentIdentity(), (Identity { "Vocal Glow", 0, 0 }));
    EXPECT_EQ (platform().getCurrentProgram(), 1);
}

TEST_F (Undo, SlotStepsCarryTheSlotAndUndoLikeAnySwitch)
{
    runBlock();

    // The first switch to B copies A: nothing to fade, one step.
    platform().selectSlot (1);
    EXPECT_FALSE (platform().isSwitchPending());
    EXPECT_EQ (platform().currentSlot(), 1);
    EXPECT_EQ (undoSteps(), juce::StringArray ({ "A/B: B" }));

    // Selecting the active slot does nothing.
    platform().selectSlot (1);
    EXPECT_EQ (undoSteps().size(), 1);

    platform().loadFactoryPreset ("Kick Thump");
    finishSwitch();
    platform().selectSlot (0);
    EXPECT_TRUE (platform().isSwitchPending());
    finishSwitch();
    EXPECT_EQ (platform().currentIdentity(), (Identity { "Init", 0, 0 }));
    EXPECT_EQ (plain ("gain"), 4.0f);
    EXPECT_EQ (undoSteps()[0], "A/B: A");

    platform().undo();
    EXPECT_TRUE (platform().isSwitchPending());
    finishSwitch();
    EXPECT_EQ (platform().currentIdentity(), (Identity { "Kick Thump", 0, 1 }));
    EXPECT_EQ (plain ("gain"), 7.0f);
}

TEST_F (Undo, ALoadThatChangesNothingAddsNoStep)
{
    platform().loadInit();
    EXPECT_FALSE (platform().canUndo());

    platform().loadFactoryPreset ("Vocal Glow");
    platform().loadFactoryPreset ("Vocal Glow");
    EXPECT_EQ (undoSteps(), juce::StringArray ({ "Preset: Vocal Glow" }));

    // Undo and redo with nothing to take back do nothing.
    platform().redo();
    EXPECT_EQ (plain ("gain"), 6.0f);
}

TEST_F (Undo, HostAutomationJoinsTheOpenStepInsteadOfCuttingIt)
{
    turn ("gain", 7.0f);

    // Automation inside a gesture lands in that gesture's step.
    auto& trim = parameter ("trim");
    auto& gain = parameter ("gain");
    gain.beginChangeGesture();
    gain.setValueNotifyingHost (gain.convertTo0to1 (8.0f));
    setPlain ("trim", 2.0f);
    gain.endChangeGesture();
    EXPECT_EQ (undoSteps().size(), 2);

    // Automation alone, flushed often, stays one open step (two parameters in turn, as
    // JUCE merges changes of one property that follow each other).
    auto& tilt = parameter ("tilt");

    for (int i = 0; i < 5; ++i)
    {
        auto& p = i % 2 == 0 ? trim : tilt;
        p.setValueNotifyingHost (p.convertTo0to1 ((float) i - 2.5f));
        processor->parameters.copyState();
        platform().timerCallback();
    }

    EXPECT_EQ (processor->undoManager.getNumActionsInCurrentTransaction(), 5);
    EXPECT_EQ (undoSteps().size(), 3);
}

TEST_F (Undo, ALongRunOfChangesIsCutAtTheTimerOnce256ActionsAreOpen)
{
    // Two parameters in turn, flushed after each change: one action each (JUCE merges
    // changes of one property that follow each other).
    auto& trim = parameter ("trim");
    auto& tilt = parameter ("tilt");
    const auto change = [&] (int i)
    {
        auto& p = i % 2 == 0 ? trim : tilt;
        p.setValueNotifyingHost (p.convertTo0to1 ((float) (i % 7) - 3.0f + (i % 2 == 0 ? 0.5f : 0.25f)));
        processor->parameters.copyState();
    };

    int i = 0;

    for (; i < 255; ++i)
        change (i);

    ASSERT_EQ (processor->undoManager.getNumActionsInCurrentTransaction(), 255);
    platform().timerCallback();
    EXPECT_EQ (processor->undoManager.getNumActionsInCurrentTransaction(), 255);

    change (i++);
    ASSERT_EQ (processor->undoManager.getNumActionsInCurrentTransaction(), 256);
    platform().timerCallback();
    EXPECT_EQ (processor->undoManager.getNumActionsInCurrentTransaction(), 0) << "exactly 256 is cut";

    // While a gesture is open the step stays whole, however long.
    trim.beginChangeGesture();

    for (int n = 0; n < 300; ++n)
        change (i++);

    platform().timerCallback();
    EXPECT_EQ (processor->undoManager.getNumActionsInCurrentTransaction(), 300);
    trim.endChangeGesture();

    for (int n = 0; n < 300; ++n)
        change (i++);

    platform().timerCallback();
    EXPECT_EQ (processor->undoManager.getNumActionsInCurrentTransaction(), 0);
    change (i);
    EXPECT_EQ (processor->undoManager.getNumActionsInCurrentTransaction(), 1);
}

TEST_F (Undo, AnAcceptedStateClearsTheHistory)
{
    turn ("gain", 7.0f);
    platform().loadFactoryPreset ("Vocal Glow");
    ASSERT_TRUE (platform().canUndo());

    ASSERT_TRUE (restore (state()));
    EXPECT_FALSE (platform().canUndo());
    EXPECT_FALSE (platform().canRedo());
}
} // namespace solvane::test
