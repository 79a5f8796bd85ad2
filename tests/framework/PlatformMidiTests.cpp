// MIDI learn inside the Platform: controllers captured by the processor's audio blocks,
// applied by the Platform timer inside the open undo step, and the map in the host state.
#include "PlatformFixture.h"

#include "RealtimeCounter.h"

namespace solvane::test
{
namespace
{
juce::MidiBuffer controller (int channel, int cc, int value)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (channel, cc, value), 0);
    return midi;
}

class PlatformMidi : public PlatformFixture
{
protected:
    MidiLearn& learn() const { return platform().midiLearn; }

    // One block of silence carrying the MIDI, through the processed or the bypassed road.
    void send (juce::MidiBuffer midi, bool bypassed = false) const
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();

        if (bypassed)
            processor->processBlockBypassed (buffer, midi);
        else
            processor->processBlock (buffer, midi);
    }

    void learnController (const juce::String& id, int cc) const
    {
        learn().armLearn (id);
        send (controller (1, cc, 0));
        platform().timerCallback();
    }
};
} // namespace

TEST_F (PlatformMidi, ALearnedControllerMovesItsParameterAtTheNextTimerTick)
{
    learn().armLearn ("gain");
    send (controller (10, 7, 64));

    EXPECT_EQ (learn().ccForParameter ("gain"), 7);
    EXPECT_EQ (plain ("gain"), 4.0f) << "values wait for the message thread";

    platform().timerCallback();
    EXPECT_EQ (plain ("gain"), 5.0f);
    EXPECT_EQ (parameter ("gain").getCurrentValueAsText(), "25 dB");

    // A bypassed block still carries the controller.
    send (controller (16, 7, 127), true);
    platform().timerCallback();
    EXPECT_EQ (plain ("gain"), 10.0f);
}

TEST_F (PlatformMidi, ControllerMovesJoinTheOpenUndoStepInsteadOfCuttingIt)
{
    learnController ("gain", 7);
    platform().closeTransaction();

    // Host automation, then a controller move, then one undo: both go back together.
    setPlain ("trim", 3.0f);
    send (controller (1, 7, 127));
    platform().timerCallback();
    EXPECT_EQ (plain ("gain"), 10.0f);

    platform().closeTransaction();
    platform().undo();
    EXPECT_EQ (plain ("gain"), 0.0f);
    EXPECT_EQ (plain ("trim"), 0.0f);
}

TEST_F (PlatformMidi, TheMapTravelsInTheHostStateAndAStateWithoutItClearsIt)
{
    EXPECT_TRUE (xmlOf (state()).endsWith ("<MIDI/></SOLVANE>")) << "always written, also empty";

    learnController ("mix", 119);
    learnController ("gain", 7);
    const auto saved = state();
    EXPECT_TRUE (xmlOf (saved).endsWith (R"(<MIDI><CC cc="7" param="gain"/><CC cc="119" param="mix"/></MIDI></SOLVANE>)"))
        << xmlOf (saved);

    SolvaneProcessor other;
    ASSERT_TRUE (other.platform.setState (saved.getData(), (int) saved.getSize()));
    EXPECT_EQ (other.platform.midiLearn.ccForParameter ("gain"), 7);
    EXPECT_EQ (other.platform.midiLearn.ccForParameter ("mix"), 119);

    juce::MemoryBlock again;
    other.platform.getState (again);
    EXPECT_TRUE (again == saved);

    ASSERT_TRUE (restore (binaryXml (xmlOf (saved).replace (R"(<MIDI><CC cc="7" param="gain"/><CC cc="119" param="mix"/></MIDI>)", ""))));
    EXPECT_TRUE (learn().mappings().empty());
}

TEST_F (PlatformMidi, ControllerValuesFromBeforeARestoreDoNotMoveTheRestoredMapsParameters)
{
    learnController ("gain", 7);
    const auto gainBefore = plain ("gain");

    // Controller 7 moves, then the host restores a state in which 7 is bound to "trim".
    send (controller (1, 7, 127));
    auto mappedToTrim = xmlOf (state()).replace (R"(<MIDI><CC cc="7" param="gain"/></MIDI>)",
                                                 R"(<MIDI><CC cc="7" param="trim"/></MIDI>)");
    ASSERT_TRUE (restore (binaryXml (mappedToTrim)));
    platform().timerCallback();

    EXPECT_EQ (plain ("trim"), 0.0f);
    EXPECT_EQ (plain ("gain"), gainBefore);

    send (controller (1, 7, 127));
    platform().timerCallback();
    EXPECT_EQ (plain ("trim"), 10.0f);
}

TEST_F (PlatformMidi, BlocksWithControllerTrafficNeitherLockNorAllocate)
{
    learnController ("gain", 7);
    runBlock();

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 90), 3);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
    midi.addEvent (juce::MidiMessage::controllerEvent (5, 21, 12), 20);
    midi.addEvent (juce::MidiMessage::controllerEvent (5, 120, 0), 30);
    juce::AudioBuffer<float> buffer (2, blockSize);
    long allocations = 0, locks = 0;

    for (int block = 0; block < 8; ++block)
    {
        // Armed on every other block, so the learning path runs too.
        if (block % 2 == 0)
            learn().armLearn ("mix");

        buffer.clear();
        auto copy = midi;
        const RealtimeCounter counter;
        processor->processBlock (buffer, copy);
        allocations += counter.allocations();
        locks += counter.locks();
    }

    SOLVANE_EXPECT_REALTIME_SAFE (allocations, locks);
    EXPECT_EQ (learn().ccForParameter ("mix"), 7);
}
} // namespace solvane::test
