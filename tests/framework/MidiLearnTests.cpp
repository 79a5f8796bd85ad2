/*
 * Tests MidiLearn, which maps MIDI control changes to a processor's parameters. Capture and apply
 * are split. handleMidiForLearn learns a controller for the armed parameter and records the latest
 * value of each mapped controller. applyPendingMidi later moves the parameters and reports how
 * many actually moved. Arming, learning, forgetting, clearing and restoring are announced through
 * an asynchronous change broadcaster, which the fixture drains and counts. A controller moves one
 * parameter, and a parameter has one controller. The map saves to and restores from a MIDI value
 * tree.
 */
#include "framework/MidiLearn.h"
#include "processor/SolvaneProcessor.h"

#include "JucePrinters.h"
#include "RealtimeCounter.h"

#include <gtest/gtest.h>

namespace
{
// This channel shows that learning and capture accept any channel, not only the first.
constexpr int channelTen = 10;

struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

// Places each message one sample after the previous, starting at 0, so buffer order is the order
// given.
juce::MidiBuffer buffer (std::initializer_list<juce::MidiMessage> messages)
{
    juce::MidiBuffer midi;
    int sample = 0;

    for (const auto& message : messages)
        midi.addEvent (message, sample++);

    return midi;
}

juce::MidiBuffer controller (int cc, int value, int channel = 1)
{
    return buffer ({ juce::MidiMessage::controllerEvent (channel, cc, value) });
}

// A void cc leaves the attribute out entirely, for entries with no controller number, and type
// sets the child's tag name.
juce::ValueTree mapEntry (const juce::var& cc, const juce::String& param, const juce::Identifier& type = "CC")
{
    juce::ValueTree child (type);

    if (! cc.isVoid())
        child.setProperty ("cc", cc, nullptr);

    child.setProperty ("param", param, nullptr);
    return child;
}

juce::ValueTree midiTree (std::initializer_list<juce::ValueTree> children)
{
    juce::ValueTree tree ("MIDI");

    for (const auto& child : children)
        tree.appendChild (child, nullptr);

    return tree;
}

class MidiLearnTest : public ::testing::Test
{
protected:
    // The listener is removed in the destructor body, before any member, the listener included, is
    // destroyed.
    MidiLearnTest() { learn.broadcaster.addChangeListener (&changes); }
    ~MidiLearnTest() override { learn.broadcaster.removeChangeListener (&changes); }

    // Change messages are asynchronous; deliver the ones waiting and count them.
    int changeMessages()
    {
        learn.broadcaster.dispatchPendingMessages();
        // Resetting to zero makes each call count only the messages since the previous call.
        return std::exchange (changes.count, 0);
    }

    int gainIndex() const { return processor.choiceIndex ("gain"); }

    // Learns with value 0, so after the apply the parameter also sits at its lowest value; later
    // tests rely on gain being at index 0.
    void learnController (const juce::String& id, int cc)
    {
        learn.armLearn (id);
        learn.handleMidiForLearn (controller (cc, 0));
        learn.applyPendingMidi();
    }

    SolvaneProcessor processor;
    MidiLearn learn { processor };
    ChangeCounter changes;
};
} // namespace

TEST_F (MidiLearnTest, ArmedParameterLearnsAControllerOnAnyChannelAndTakesItsValue)
{
    learn.armLearn ("gain");
    EXPECT_EQ (learn.armedParameterId(), "gain");
    EXPECT_EQ (changeMessages(), 1);

    // The armed gain takes controller 7 even on channel 10 and disarms at once.
    learn.handleMidiForLearn (controller (7, 64, channelTen));

    EXPECT_EQ (learn.armedParameterId(), "");
    EXPECT_EQ (learn.ccForParameter ("gain"), 7);
    EXPECT_EQ (gainIndex(), 4) << "values wait for the message thread";

    EXPECT_EQ (learn.applyPendingMidi(), 1);
    // 64/127 of ten steps is about 5.04, so gain lands on index 5, which reads 25 dB.
    EXPECT_EQ (gainIndex(), 5);
    auto& gain = *processor.parameters.getParameter ("gain");
    EXPECT_EQ (gain.getCurrentValueAsText(), "25 dB");
    EXPECT_EQ (changeMessages(), 1) << "the learn is announced by the apply";

    EXPECT_EQ (learn.applyPendingMidi(), 0) << "a value is applied once";
    EXPECT_EQ (changeMessages(), 0);
}

TEST_F (MidiLearnTest, OnlyThreeByteControlChangesBelow120TeachOrMove)
{
    struct Case
    {
        const char* what;
        juce::MidiBuffer midi;
    };

    // The status and controller bytes of a control change with its value byte missing, as the case
    // label says.
    const juce::uint8 shortController[] { 0xB0, 7 };
    juce::MidiBuffer truncated;
    truncated.addEvent (shortController, 2, 0);

    const Case cases[] {
        { "all sound off (CC 120)", controller (120, 127) },
        { "reset all controllers (CC 121)", controller (121, 127, channelTen) },
        { "note-on", buffer ({ juce::MidiMessage::noteOn (1, 7, (juce::uint8) 100) }) },
        { "program change (two bytes)", buffer ({ juce::MidiMessage::programChange (1, 7) }) },
        { "channel pressure (two bytes)", buffer ({ juce::MidiMessage::channelPressureChange (1, 64) }) },
        { "control change cut to two bytes", truncated },
        { "pitch wheel", buffer ({ juce::MidiMessage::pitchWheel (1, 9000) }) },
    };

    for (const auto& c : cases)
    {
        // Re-armed for every case; none of the cases may disarm it, map anything or move gain.
        learn.armLearn ("gain");
        learn.handleMidiForLearn (c.midi);

        EXPECT_EQ (learn.armedParameterId(), "gain") << c.what;
        EXPECT_TRUE (learn.mappings().empty()) << c.what;
        EXPECT_EQ (learn.applyPendingMidi(), 0) << c.what;
        EXPECT_EQ (gainIndex(), 4) << c.what;
    }

    // A mode message on a controller slot that can never be mapped moves nothing either.
    learn.handleMidiForLearn (controller (7, 0));
    // Gain is still armed, so the CC 7 line above learns it with value 0, and CC 120 and 121
    // afterwards must not count as later values.
    learn.handleMidiForLearn (controller (120, 127));
    learn.handleMidiForLearn (controller (121, 127));
    EXPECT_EQ (learn.ccForParameter ("gain"), 7);
    // Only the CC 7 value counts, so one parameter moves and gain ends at index 0.
    EXPECT_EQ (learn.applyPendingMidi(), 1);
    EXPECT_EQ (gainIndex(), 0);
}

TEST_F (MidiLearnTest, LearningStealsTheControllerAndMovesTheParameter)
{
    // Learning a controller that is already in use takes it from its old parameter.
    learnController ("gain", 7);
    learnController ("trim", 7);
    EXPECT_EQ (learn.ccForParameter ("gain"), -1) << "controller 7 now moves trim only";
    EXPECT_EQ (learn.ccForParameter ("trim"), 7);

    // Re-learning a parameter drops its previous controller, which frees 9.
    learnController ("gain", 9);
    learnController ("gain", 8);
    EXPECT_EQ (learn.ccForParameter ("gain"), 8) << "a parameter has one controller";

    learnController ("voice", 1);
    // 119 is the highest controller accepted, just below the mode messages that start at 120.
    learnController ("mix", 119);

    std::vector<std::pair<int, juce::String>> listed;
    for (const auto& mapping : learn.mappings())
        listed.emplace_back (mapping.cc, mapping.paramId);

    // mappings() lists entries by ascending controller, whatever order they were learned in.
    const std::vector<std::pair<int, juce::String>> expected { { 1, "voice" }, { 7, "trim" }, { 8, "gain" }, { 119, "mix" } };
    EXPECT_EQ (listed, expected);
}

TEST_F (MidiLearnTest, CancelForgetAndClearChangeOnlyWhatTheyName)
{
    learnController ("gain", 7);
    learnController ("trim", 8);
    // Drain the messages from the two learns so the counts below start at zero.
    changeMessages();

    // Unknown IDs (compared case-sensitively) do nothing and say nothing.
    for (const auto* unknown : { "Gain", "nope", "" })
    {
        // Arming an unknown ID leaves nothing armed, as checked after the loop.
        learn.armLearn (unknown);
        learn.forgetMapping (unknown);
        EXPECT_EQ (learn.ccForParameter (unknown), -1) << unknown;
        EXPECT_EQ (learn.parameterIndex (unknown), -1) << unknown;
    }

    EXPECT_EQ (learn.armedParameterId(), "");
    // Cancelling with nothing armed and forgetting an unmapped parameter change nothing, so they
    // announce nothing.
    learn.cancelLearn();
    learn.forgetMapping ("mix");
    EXPECT_EQ (changeMessages(), 0);

    learn.armLearn ("mix");
    learn.cancelLearn();
    EXPECT_EQ (learn.armedParameterId(), "");
    EXPECT_EQ (changeMessages(), 1) << "coalesced: arm and cancel";

    learn.forgetMapping ("gain");
    EXPECT_EQ (learn.ccForParameter ("gain"), -1);
    EXPECT_EQ (learn.ccForParameter ("trim"), 8);
    EXPECT_EQ (changeMessages(), 1);

    learn.armLearn ("mix");
    // Clearing also disarms, and both effects arrive as one message.
    learn.clearMappings();
    EXPECT_TRUE (learn.mappings().empty());
    EXPECT_EQ (learn.armedParameterId(), "");
    EXPECT_EQ (changeMessages(), 1);
}

TEST_F (MidiLearnTest, TheLastValueOfATickWinsAndAValueWithoutMappingIsDropped)
{
    learnController ("gain", 7);

    // Two values for CC 7 on different channels in one buffer; only the later one, 13, is applied.
    learn.handleMidiForLearn (buffer ({ juce::MidiMessage::controllerEvent (1, 7, 127),
                                        juce::MidiMessage::controllerEvent (2, 7, 13) }));
    EXPECT_EQ (learn.applyPendingMidi(), 1);
    // 13/127 of ten steps is about 1.02, hence index 1.
    EXPECT_EQ (gainIndex(), 1) << "13/127 of ten steps";

    learn.handleMidiForLearn (controller (7, 13));
    EXPECT_EQ (learn.applyPendingMidi(), 0) << "a value the parameter already has is no move";

    learn.handleMidiForLearn (controller (7, 127));
    // Forgetting the mapping before the apply discards the value already captured for it.
    learn.forgetMapping ("gain");
    EXPECT_EQ (learn.applyPendingMidi(), 0);
    EXPECT_EQ (gainIndex(), 1);
}

TEST_F (MidiLearnTest, MapRoundTripsThroughItsSavedTree)
{
    learnController ("gain", 7);
    learnController ("bypass", 64);
    // Controller 0 is mappable.
    learnController ("voice", 0);

    const auto saved = learn.saveMidiMap();
    // The saved tree holds one CC child per mapping, in ascending controller order.
    EXPECT_EQ (saved.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               R"(<MIDI><CC cc="0" param="voice"/><CC cc="7" param="gain"/><CC cc="64" param="bypass"/></MIDI>)");

    SolvaneProcessor other;
    MidiLearn restored (other);
    // Armed beforehand to show that a restore ends learn mode.
    restored.armLearn ("trim");
    restored.restoreMidiMap (juce::ValueTree::fromXml (*saved.createXml()));

    EXPECT_EQ (restored.saveMidiMap().isEquivalentTo (saved), true);
    EXPECT_EQ (restored.armedParameterId(), "") << "a restore disarms";

    learn.clearMappings();
    EXPECT_EQ (learn.saveMidiMap().createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<MIDI/>");
}

TEST_F (MidiLearnTest, RestoreSkipsEntriesItCannotUse)
{
    // An existing mapping that the restore must replace rather than merge with.
    learnController ("mix", 3);
    changeMessages();

    // Rejected are controller 200, 120 and -1, a missing cc, an unknown parameter, and Trim, since
    // IDs compare case-sensitively. Kept are the Anything child despite its tag, trim on 12,
    // because a parameter holds one controller, and output on 20, because a controller moves one
    // parameter.
    learn.restoreMidiMap (midiTree ({
        mapEntry (200, "gain"),
        mapEntry (120, "gain"),
        mapEntry (-1, "gain"),
        mapEntry ({}, "gain"),
        mapEntry (5, "noSuchParameter"),
        mapEntry (6, "Trim"),
        mapEntry (10, "voice", "Anything"),
        mapEntry (11, "trim"),
        mapEntry (12, "trim"),
        mapEntry (20, "character"),
        mapEntry (20, "output"),
    }));

    std::vector<std::pair<int, juce::String>> listed;
    for (const auto& mapping : learn.mappings())
        listed.emplace_back (mapping.cc, mapping.paramId);

    const std::vector<std::pair<int, juce::String>> expected { { 10, "voice" }, { 12, "trim" }, { 20, "output" } };
    EXPECT_EQ (listed, expected) << "children of any type count; later entries win";
    // The whole restore is announced once.
    EXPECT_EQ (changeMessages(), 1);

    // An invalid tree, as when a saved state holds no map, clears every mapping.
    learn.restoreMidiMap (juce::ValueTree());
    EXPECT_TRUE (learn.mappings().empty()) << "no map in the state clears it";
    EXPECT_EQ (changeMessages(), 1);
}

TEST_F (MidiLearnTest, ValuesCapturedBeforeARestoreNeverMoveTheNewMapsParameters)
{
    learnController ("gain", 7);
    const auto trimBefore = processor.rawValue ("trim");

    // This value is captured while CC 7 still moves gain.
    learn.handleMidiForLearn (controller (7, 127));
    learn.restoreMidiMap (midiTree ({ mapEntry (7, "trim") }));

    // The restore discards pending values, so neither the old parameter nor the new one moves.
    EXPECT_EQ (learn.applyPendingMidi(), 0);
    EXPECT_EQ (processor.rawValue ("trim"), trimBefore);
    EXPECT_EQ (gainIndex(), 0);

    learn.handleMidiForLearn (controller (7, 127));
    EXPECT_EQ (learn.applyPendingMidi(), 1) << "values after the restore move the new parameter";
    EXPECT_NE (processor.rawValue ("trim"), trimBefore);
}

TEST_F (MidiLearnTest, CaptureTakesNoLockAndAllocatesNothing)
{
    learnController ("gain", 7);
    learn.armLearn ("trim");
    // Mixed traffic: CC 8 teaches the armed trim, CC 7 on channel 3 is a value for gain, and the
    // note and CC 120 are ignored.
    auto midi = buffer ({ juce::MidiMessage::controllerEvent (1, 8, 1),
                          juce::MidiMessage::controllerEvent (3, 7, 100),
                          juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90),
                          juce::MidiMessage::controllerEvent (16, 120, 0) });

    solvane::test::RealtimeCounter counter;
    // Only this capture call runs between creating the counter and checking it.
    learn.handleMidiForLearn (midi);
    SOLVANE_EXPECT_REALTIME_SAFE (counter.allocations(), counter.locks());

    EXPECT_EQ (learn.ccForParameter ("trim"), 8);
    // Two moves: gain from CC 7's value 100, and trim from the value 1 that taught it.
    EXPECT_EQ (learn.applyPendingMidi(), 2);
}
