/*
 * Exercises SolvaneProcessor the way a host drives it: which bus layouts it accepts, how
 * processBlock splits long blocks into engine calls of the prepared size and routes a mono input,
 * and that output stays finite even before prepareToPlay. Other tests cover latency reporting
 * across oversampling changes and threads, program indices, the learn step that sets gain and trim
 * from a measured level, per-instance drift channels, switching delta off, and refusing malformed
 * saved state without touching the current one. They reach members such as engine, routeChannels
 * and engineCallsInLastBlock directly to observe steps a host cannot see.
 */
#include "ProcessorFixture.h"
#include "compat/AudioCallbacks.h"

#include <algorithm>
#include <thread>

namespace
{
using solvane::test::fillSine;
using solvane::test::ProcessorFixture;

// One input bus and one output bus, the only shape the layout checks here build.
juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

// Scans every sample; a single NaN or infinity fails the whole buffer.
bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;

    return true;
}

TEST_F (ProcessorFixture, AcceptsMonoAndStereoLayoutsOnly)
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto none = juce::AudioChannelSet::disabled();
    const auto surround = juce::AudioChannelSet::create5point1();

    // Accepted: matching mono or stereo, or mono widened to stereo. Refused: stereo folded to
    // mono, disabled buses and surround.
    const struct { juce::AudioChannelSet in, out; bool accepted; } cases[] = {
        { mono, mono, true },      { stereo, stereo, true },   { mono, stereo, true },
        { stereo, mono, false },   { none, stereo, false },    { none, mono, false },
        { stereo, none, false },   { surround, surround, false }, { mono, surround, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (processor->checkBusesLayoutSupported (layoutOf (c.in, c.out)), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
}

TEST_F (ProcessorFixture, LongBlocksRunInChunksOfThePreparedSize)
{
    processor->prepareToPlay (48000.0, 256);
    juce::MidiBuffer midi;

    // With 256 prepared, 1000 samples run as 256+256+256+232, so four calls; 257 needs a second
    // call for its last sample.
    const struct { int samples; int calls; } cases[] = { { 1024, 4 }, { 1000, 4 }, { 256, 1 }, { 1, 1 }, { 257, 2 } };

    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> buffer (2, c.samples);
        fillSine (buffer, 440.0, 48000.0, 0.5f);
        processor->processBlock (buffer, midi);
        EXPECT_EQ (processor->engineCallsInLastBlock(), c.calls) << c.samples;
        EXPECT_TRUE (allFinite (buffer));
    }
}

TEST_F (ProcessorFixture, MonoInputFeedsBothOutputChannels)
{
    ASSERT_TRUE (processor->setBusesLayout (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));

    juce::AudioBuffer<float> buffer (2, 64);
    fillSine (buffer, 1000.0, 48000.0, 0.25f);
    // Channel 1 is scaled by -3 so it differs from channel 0 and the copy can be seen.
    buffer.applyGain (1, 0, 64, -3.0f);

    processor->routeChannels (buffer);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
        ASSERT_EQ (buffer.getSample (1, i), buffer.getSample (0, i)) << i;
}

TEST_F (ProcessorFixture, StereoInputIsLeftAlone)
{
    juce::AudioBuffer<float> buffer (2, 16);
    buffer.clear();
    // A single marked sample on the right channel is enough to see whether routing overwrote it in
    // the stereo layout.
    buffer.setSample (1, 3, 0.5f);

    processor->routeChannels (buffer);
    EXPECT_EQ (buffer.getSample (1, 3), 0.5f);
}

// Hosts may process before they prepare; the scratch channel and the engine must be
// usable from construction on, mono or stereo.
TEST (ProcessorSafety, ProcessingBeforePrepareIsSafe)
{
    for (const auto& set : { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() })
    {
        SolvaneProcessor processor;
        ASSERT_TRUE (processor.setBusesLayout (layoutOf (set, set)));

        juce::AudioBuffer<float> buffer (set.size(), 2048);
        fillSine (buffer, 220.0, 48000.0, 0.5f);
        juce::MidiBuffer midi;

        processor.processBlock (buffer, midi);
        EXPECT_TRUE (allFinite (buffer));

        // The bypassed path runs on the already processed buffer, so both entry points must cope
        // with an unprepared instance.
        processor.processBlockBypassed (buffer, midi);
        EXPECT_TRUE (allFinite (buffer));
    }
}

TEST_F (ProcessorFixture, MonoOnlyLayoutProcessesThroughTheScratchChannel)
{
    ASSERT_TRUE (processor->setBusesLayout (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())));
    processor->prepareToPlay (44100.0, 128);

    juce::AudioBuffer<float> buffer (1, 300);
    fillSine (buffer, 440.0, 44100.0, 0.5f);
    juce::MidiBuffer midi;
    // A controller message goes in so the test can check that processBlock empties the MIDI
    // buffer.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 0);

    processor->processBlock (buffer, midi);

    // 300 samples at a prepared 128 run as 128+128+44, three engine calls.
    EXPECT_EQ (processor->engineCallsInLastBlock(), 3);
    EXPECT_TRUE (allFinite (buffer));
    EXPECT_TRUE (midi.isEmpty());   // no MIDI leaves the plug-in
}

// Blocks without samples or without channels reach no engine call and move nothing on: the
// next real block comes out exactly as it does from a twin that never saw them.
TEST_F (ProcessorFixture, EmptyBlocksLeaveTheEngineAlone)
{
    SolvaneProcessor twin;
    auto& twinDrift = *twin.parameters.getParameter ("driftChan");
    // Drift channels are numbered per instance, so the twin copies this processor's channel;
    // otherwise the two outputs would differ for that reason alone.
    twinDrift.setValueNotifyingHost (parameter ("driftChan").getValue());

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> first (2, 256), second (2, 256);
    fillSine (first, 220.0, 48000.0, 0.5f);
    fillSine (second, 330.0, 48000.0, 0.5f);

    processor->prepareToPlay (48000.0, 256);
    twin.prepareToPlay (48000.0, 256);
    // Both processors take the same first block, so they start the empty-block phase in the same
    // state.
    auto ours = first, theirs = first;
    processor->processBlock (ours, midi);
    twin.processBlock (theirs, midi);
    const auto calls = processor->engineCallsInLastBlock();
    ASSERT_GT (calls, 0);

    juce::AudioBuffer<float> noSamples (2, 0);
    juce::AudioBuffer<float> noChannels (0, 64);
    processor->processBlock (noSamples, midi);
    processor->processBlock (noChannels, midi);
    processor->processBlockBypassed (noSamples, midi);
    processor->processBlockBypassed (noChannels, midi);
    // The count left by the real block still stands, showing that none of the four empty calls
    // reached the engine.
    EXPECT_EQ (processor->engineCallsInLastBlock(), calls) << "no engine call since the real block";

    ours = second;
    theirs = second;
    processor->processBlock (ours, midi);
    twin.processBlock (theirs, midi);

    int differing = 0;

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 256; ++i)
            differing += ours.getSample (channel, i) != theirs.getSample (channel, i) ? 1 : 0;

    EXPECT_EQ (differing, 0);
    // Exact sample equality with the twin only means something if the block is not silent.
    EXPECT_GT (ours.getMagnitude (0, 256), 0.01f) << "the block carried sound";
}

TEST_F (ProcessorFixture, OversamplingChangeReachesTheHostFromTheMessageThread)
{
    processor->prepareToPlay (48000.0, 256);
    EXPECT_EQ (processor->getLatencySamples(), processor->engine.latency[1]);

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, 256);

    // Indices are visited in the order 0, 2, 1, so each step is a real change from the last.
    for (const int os : { 0, 2, 1 })
    {
        setPlain ("os", (float) os);
        buffer.clear();
        processor->processBlock (buffer, midi);

        // The audio side only records the change; the host learns it on the message thread.
        processor->deliverPendingLatency();
        EXPECT_EQ (processor->getLatencySamples(), processor->engine.latency[(size_t) os]) << os;
    }

    // Every change was delivered inside the loop, so nothing is left pending and the call returns
    // false.
    EXPECT_FALSE (processor->deliverPendingLatency());
}

TEST (ProcessorLatency, IsKnownBeforeActivationAndAtOnceAfterAnOversamplingChangeOnTheMessageThread)
{
    // Hosts read the latency when they activate, before any message loop has run.
    SolvaneProcessor processor;
    EXPECT_EQ (processor.getLatencySamples(), 49);

    auto* os = processor.parameters.getParameter ("os");
    os->setValueNotifyingHost (os->convertTo0to1 (2.0f));
    EXPECT_EQ (processor.getLatencySamples(), 61);

    // A change first seen on another thread (the audio thread, say) is left to the block
    // that meets it and the message thread's delivery.
    std::thread ([os] { os->setValueNotifyingHost (os->convertTo0to1 (0.0f)); }).join();
    // A change made on another thread leaves the reported value at 61 until something delivers it.
    EXPECT_EQ (processor.getLatencySamples(), 61);

    processor.prepareToPlay (48000.0, 256);
    // prepareToPlay picks up the pending index 0 setting and reports its latency at once.
    EXPECT_EQ (processor.getLatencySamples(), 0);

    // A host that prepares and processes on one thread hands a change over with a block, and
    // JUCE's VST3 client passes it on there: telling the host from inside the block would
    // lock and post a message on the audio thread.
    {
        // Inside an AudioCallbacks::Scope, the change must not reach the reported latency straight
        // away.
        const tarn::compat::AudioCallbacks::Scope audioCallback;
        os->setValueNotifyingHost (os->convertTo0to1 (1.0f));
        EXPECT_EQ (processor.getLatencySamples(), 0);
    }
}

TEST (ProcessorHistory, ANewInstanceHasNothingToUndo)
{
    SolvaneProcessor processor;
    EXPECT_FALSE (processor.undoManager.canUndo());

    // The store's own timer flushes late changes into its tree as undoable steps.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    // Still nothing undoable after the message loop has run for 300 ms and the store's timer has
    // had its chance.
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (ProcessorFixture, ProgramIndicesOutsideTheListAreIgnored)
{
    const auto count = processor->getNumPrograms();
    ASSERT_GE (count, 1);

    for (int i = 0; i < count; ++i)
        EXPECT_FALSE (processor->getProgramName (i).isEmpty()) << i;

    EXPECT_EQ (processor->getProgramName (0), "Init");
    EXPECT_TRUE (processor->getProgramName (count).isEmpty());

    setPlain ("gain", 9.0f);
    // count is one past the last program and -1 is below the first; neither may change the program
    // or reset the gain set above.
    processor->setCurrentProgram (count);
    processor->setCurrentProgram (-1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->choiceIndex ("gain"), 9);

    // The current program again, on the message thread: nothing happens.
    processor->setCurrentProgram (0);
    EXPECT_EQ (processor->choiceIndex ("gain"), 9);
}

TEST_F (ProcessorFixture, LearnSetsGainAndTrimForTheSource)
{
    const struct Case
    {
        const char* what;
        int source;
        int cal;
        int micLine;
        bool pad;
        float rmsDb;
        float peakDb;
        int gainIndex;
        float trimDb;
    } cases[] = {
        { "vox at -30 dB RMS", 0, 1, 1, false, -30.0f, -20.0f, 6, -1.0f },
        { "kick peaking at -3 dBFS", 1, 1, 1, false, -20.0f, -3.0f, 2, 1.0f },
        { "bass at -24 dB RMS", 2, 1, 1, false, -24.0f, -15.0f, 5, -0.0f },
        { "bus at -12 dB RMS, cal -12", 3, 2, 1, false, -12.0f, -6.0f, 3, -1.0f },
        { "vox on a mic input with pad", 0, 1, 0, true, -30.0f, -20.0f, 8, -1.0f },
        { "very quiet vox", 0, 0, 1, false, -80.0f, -70.0f, 10, 10.0f },
        { "very loud kick", 1, 0, 1, false, 0.0f, 20.0f, 0, -10.0f },
    };

    for (const auto& c : cases)
    {
        // A fresh processor for each case, so settings and learn state cannot carry over; the
        // fixture's helpers follow the new pointer.
        processor = std::make_unique<SolvaneProcessor>();
        setPlain ("learnSrc", (float) c.source);
        setPlain ("cal", (float) c.cal);
        setPlain ("micLine", (float) c.micLine);
        setPlain ("pad", c.pad ? 1.0f : 0.0f);

        EXPECT_FALSE (processor->applyLearnedGain()) << "no measurement yet: " << c.what;

        // The measured levels are written straight into the engine's learn fields and marked
        // ready, so the mapping is checked without running audio.
        processor->engine.learnedRmsDb = c.rmsDb;
        processor->engine.learnedPeakDb = c.peakDb;
        processor->engine.learnReady = true;

        EXPECT_TRUE (processor->applyLearnedGain()) << c.what;
        EXPECT_EQ (processor->choiceIndex ("gain"), c.gainIndex) << c.what;
        // EXPECT_NEAR treats the -0.0 in the bass case as equal to 0.
        EXPECT_NEAR (processor->rawValue ("trim"), c.trimDb, 1.0e-5f) << c.what;
    }
}

TEST_F (ProcessorFixture, LearnOnSilenceChangesNothing)
{
    setPlain ("gain", 3.0f);
    setPlain ("trim", 1.5f);
    processor->engine.learnedRmsDb = -95.0f;
    processor->engine.learnedPeakDb = -90.0f;
    processor->engine.learnReady = true;

    // Returns true because a measurement was ready, yet gain and trim keep their earlier values
    // for a level this low.
    EXPECT_TRUE (processor->applyLearnedGain());
    EXPECT_EQ (processor->choiceIndex ("gain"), 3);
    EXPECT_FLOAT_EQ (processor->rawValue ("trim"), 1.5f);
}

TEST (ProcessorInstances, DriftChannelsCountAcrossInstancesModulo32)
{
    // Other tests make processors too: move the counter to the end of a round of 32.
    std::vector<std::unique_ptr<SolvaneProcessor>> instances;

    // If the counter is already a multiple of 32, no extra instance is made; the vector keeps the
    // ones it made alive to the end of the test.
    while (SolvaneProcessor::driftChannelsHandedOut() % 32 != 0)
        instances.push_back (std::make_unique<SolvaneProcessor>());

    SolvaneProcessor thirtyThird;
    SolvaneProcessor thirtyFourth;
    // The next two instances wrap round to channels 1 and 2.
    EXPECT_EQ (thirtyThird.choiceIndex ("driftChan"), 1);
    EXPECT_EQ (thirtyFourth.choiceIndex ("driftChan"), 2);
}

TEST_F (ProcessorFixture, ClosingTheEditorSwitchesDeltaOff)
{
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        int begins = 0, ends = 0;
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }
    } counter;

    auto& delta = parameter ("delta");
    // Called once before the listener is attached, so delta is off; the second call, with the
    // listener attached, must begin no gesture.
    processor->switchDeltaOff();
    delta.addListener (&counter);
    processor->switchDeltaOff();
    EXPECT_EQ (counter.begins, 0);   // already off: nothing to do

    setPlain ("delta", 1.0f);
    // Turning delta off from on wraps the change in exactly one begin gesture and one end gesture.
    processor->switchDeltaOff();
    EXPECT_EQ (processor->rawValue ("delta"), 0.0f);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    delta.removeListener (&counter);
}
} // namespace

namespace
{
juce::MemoryBlock binaryXml (const juce::String& text)
{
    // JUCE's binary XML form, written by hand so any text can be wrapped.
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    // The length counts the zero byte written after the text.
    out.writeInt ((int) text.getNumBytesAsUTF8() + 1);
    out << text;
    out.writeByte (0);
    return out.getMemoryBlock();
}

TEST_F (ProcessorFixture, HostileSavedStateIsRefusedAndChangesNothing)
{
    juce::MemoryBlock good;
    // A state with gain at 7 is saved first, then gain moves to 2, so a refused load leaves 2 and
    // the good load restores 7.
    setPlain ("gain", 7.0f);
    processor->getStateInformation (good);
    setPlain ("gain", 2.0f);

    // 200000 nested elements; the other two texts are an entity that expands eightfold, and a
    // character reference cut off before its digits followed by the same nesting.
    const auto deep = juce::String::repeatedString ("<a>", 200000) + juce::String::repeatedString ("</a>", 200000);
    const juce::String bomb = "<!DOCTYPE SOLVANE [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                              "<SOLVANE>&b;</SOLVANE>";
    const juce::String unfinishedReference = "<SOLVANE><PARAM id=\"gain\" value=\"&#x\"/>" + deep + "</SOLVANE>";

    for (const auto& text : { deep, bomb, unfinishedReference })
    {
        const auto blob = binaryXml (text);
        processor->setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (processor->choiceIndex ("gain"), 2) << text.substring (0, 40);
    }

    // The good state still loads after the refused ones, so a refusal leaves the processor able to
    // restore state.
    processor->setStateInformation (good.getData(), (int) good.getSize());
    EXPECT_EQ (processor->choiceIndex ("gain"), 7);
}
} // namespace
