// SOLVANE.vst3 re-activated by its host while the host's process thread goes on. Ardour 7.3
// answers a latency change (one per oversampling change) by stopping processing and
// deactivating and activating the plug-in on the thread that heard of it, with no lock
// against its process thread, which keeps calling process().
#include "Vst3Instance.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

namespace
{
using namespace Steinberg;
using namespace solvane::test::vst3;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// The host's side of the controller: counts latency changes and answers each one on the
// calling thread with `answer`.
class LatencyHost final : public Vst::IComponentHandler
{
public:
    explicit LatencyHost (std::function<void()> answerToUse) : answer (std::move (answerToUse)) {}

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (iid, FUnknown::iid) || FUnknownPrivate::iidEqual (iid, Vst::IComponentHandler::iid))
        {
            *obj = static_cast<Vst::IComponentHandler*> (this);
            return kResultOk;
        }

        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }

    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        if ((flags & Vst::kLatencyChanged) != 0)
        {
            latencyChanges.fetch_add (1);
            answer();
        }

        return kResultOk;
    }

    std::atomic<int> latencyChanges { 0 };

private:
    const std::function<void()> answer;
};
#pragma GCC diagnostic pop

// Blocks of a -18 dBFS sine through the insert, in place as Ardour runs them.
class SineBlocks
{
public:
    SineBlocks (TrackInsert& insertToRun, int inputChannels)
        : insert (insertToRun), channels (inputChannels)
    {
    }

    // One block; gives the silence flags the plug-in set on its output.
    uint64 run (Vst::IParameterChanges* changes = nullptr, int32 samples = blockSize)
    {
        length = (size_t) samples;

        for (size_t i = 0; i < length; ++i, phase += juce::MathConstants<double>::twoPi * 1000.0 / sampleRate)
            left[i] = right[i] = minus18dB * (float) std::sin (phase);

        std::vector<float*> buses { left.data(), right.data() };
        return insert.process (buses, channels, buses, 2, changes, samples);
    }

    // Whether the last block's output is finite and within +-2.
    bool isSane() const
    {
        for (size_t i = 0; i < length; ++i)
            if (! std::isfinite (left[i]) || ! std::isfinite (right[i]) || std::abs (left[i]) > 2.0f || std::abs (right[i]) > 2.0f)
                return false;

        return true;
    }

    float peak() const
    {
        float found = 0.0f;

        for (size_t i = 0; i < length; ++i)
            found = std::max ({ found, std::abs (left[i]), std::abs (right[i]) });

        return found;
    }

    static constexpr int32 longestBlock = 4096;

private:
    TrackInsert& insert;
    const int channels;
    std::vector<float> left = std::vector<float> (longestBlock), right = std::vector<float> (longestBlock);
    size_t length = 0;
    double phase = 0.0;
};

// The host's process thread: blocks one after another, for as long as it runs. Counts the
// blocks, those with the signal in them and any output that is not a sane signal.
class ProcessThread
{
public:
    ProcessThread (TrackInsert& insertToRun, int inputChannels, bool paced)
        : blocksToRun (insertToRun, inputChannels), thread ([this, paced] { run (paced); })
    {
    }

    ~ProcessThread()
    {
        stop();
    }

    void stop()
    {
        running = false;

        if (thread.joinable())
            thread.join();
    }

    std::atomic<int> blocks { 0 }, audibleBlocks { 0 }, insaneBlocks { 0 };

private:
    void run (bool paced)
    {
        while (running)
        {
            blocksToRun.run();

            if (! blocksToRun.isSane())
                insaneBlocks.fetch_add (1);
            else if (blocksToRun.peak() > 0.01f)
                audibleBlocks.fetch_add (1);

            blocks.fetch_add (1);

            if (paced)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }

    SineBlocks blocksToRun;
    std::atomic<bool> running { true };
    std::thread thread;
};

struct TrackKind
{
    const char* name;
    Vst::SpeakerArrangement input;
    int inputChannelsPassed;
};

std::ostream& operator<< (std::ostream& os, const TrackKind& kind)
{
    return os << kind.name;
}

class Vst3Reactivation : public testing::TestWithParam<TrackKind>
{
};

// The minimal host of the fault: process() on one thread, the four calls of a re-activation
// on another one after the other, oversampling switched now and then on the way (each switch sets
// off another re-activation from the plug-in's own message thread). JUCE's client rebuilt its
// buffers under the running block, which wrote through stale pointers into the heap.
TEST_P (Vst3Reactivation, ProcessingGoesOnThroughReactivationsFromAnotherThread)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);
    TrackInsert insert (module);
    ASSERT_TRUE (insert.ready);
    ASSERT_TRUE (insert.arrange (GetParam().input, Vst::SpeakerArr::kStereo));

    LatencyHost host ([&insert] { insert.reactivate(); });
    insert.getController().setComponentHandler (&host);
    const auto oversampling = parameterTitled (insert.getController(), "Oversampling");

    ProcessThread audio (insert, GetParam().inputChannelsPassed, false);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (4);

    for (int round = 0; std::chrono::steady_clock::now() < end; ++round)
    {
        insert.reactivate();
        std::this_thread::yield();

        if (round % 50 == 0)
            insert.getController().setParamNormalized (oversampling, (double) ((round / 50) % 3) / 2.0);
    }

    // Once the re-activations are over, the signal comes back.
    const auto audibleBefore = audio.audibleBlocks.load();
    const auto waitEnd = std::chrono::steady_clock::now() + std::chrono::seconds (5);

    while (audio.audibleBlocks.load() < audibleBefore + 50 && std::chrono::steady_clock::now() < waitEnd)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));

    audio.stop();
    insert.getController().setComponentHandler (nullptr);

    EXPECT_GT (audio.blocks.load(), 1000);
    EXPECT_EQ (audio.insaneBlocks.load(), 0);
    EXPECT_GE (audio.audibleBlocks.load(), audibleBefore + 50) << "the signal came back after the re-activations";
    EXPECT_GT (host.latencyChanges.load(), 0) << "the oversampling switches reached the host";
}

INSTANTIATE_TEST_SUITE_P (
    ArdourTracks, Vst3Reactivation,
    testing::Values (TrackKind { "MonoTrack", Vst::SpeakerArr::kMono, 2 },
                     TrackKind { "StereoTrack", Vst::SpeakerArr::kStereo, 2 }),
    rowName);

// Each oversampling switch costs Ardour a re-activation: the host hears of each one once,
// with the latency of the setting chosen, while audio runs.
TEST (Vst3Latency, OneOversamplingSwitchAnnouncesOneLatencyChange)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);
    TrackInsert insert (module);
    ASSERT_TRUE (insert.ready);
    ASSERT_TRUE (insert.arrange (Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo));

    LatencyHost host ([&insert] { insert.reactivate(); });
    insert.getController().setComponentHandler (&host);
    const auto oversampling = parameterTitled (insert.getController(), "Oversampling");
    ProcessThread audio (insert, 2, true);

    const auto waitFor = [&host] (int changes)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (5);

        while (host.latencyChanges.load() < changes && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));

        // Time for a late second announcement to arrive.
        std::this_thread::sleep_for (std::chrono::milliseconds (300));
    };

    // From the default 2x: Zero Latency, 4x, 2x, Zero Latency, 4x.
    const std::pair<int, uint32> choices[] = { { 0, 0 }, { 2, 61 }, { 1, 49 }, { 0, 0 }, { 2, 61 } };
    int expected = 0;

    for (const auto& [choice, latency] : choices)
    {
        insert.getController().setParamNormalized (oversampling, (double) choice / 2.0);
        waitFor (++expected);
        EXPECT_EQ (host.latencyChanges.load(), expected) << "after switching to choice " << choice;
        EXPECT_EQ (insert.latency(), latency) << "after switching to choice " << choice;
    }

    audio.stop();
    insert.getController().setComponentHandler (nullptr);
    EXPECT_EQ (audio.insaneBlocks.load(), 0);
}

// A host that prepares and processes on one thread (pluginval does, as do offline renderers)
// sends an oversampling change with a block: the processor took that thread for a control
// thread and told JUCE the new latency from inside the block, which called the host back there
// or posted a message for it (a lock and an allocation on the audio thread). The latency goes
// to the host from the message thread once the block has returned.
TEST (Vst3Latency, AnOversamplingChangeInABlockIsAnnouncedOutsideTheBlock)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);
    TrackInsert insert (module);
    ASSERT_TRUE (insert.ready);
    ASSERT_TRUE (insert.arrange (Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo));

    std::atomic<bool> insideBlock { false };
    std::atomic<int> insideBlocks { 0 };
    LatencyHost host ([&] { if (insideBlock) insideBlocks.fetch_add (1); });

    insert.getController().setComponentHandler (&host);
    SineBlocks blocks (insert, 2);
    HostParameterChanges changes;
    changes.set ({ { parameterTitled (insert.getController(), "Oversampling"), 1.0 } });

    insideBlock = true;
    blocks.run (&changes);
    insideBlock = false;

    for (int round = 0; round < 50 && host.latencyChanges.load() == insideBlocks.load(); ++round)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        blocks.run();
    }

    insert.getController().setComponentHandler (nullptr);
    EXPECT_EQ (insideBlocks.load(), 0) << "the host heard of the latency from inside process()";
    EXPECT_GE (host.latencyChanges.load(), 1);
    EXPECT_EQ (insert.latency(), 61u);
}

// A host sends each parameter change once, in the block it belongs to. While its transport
// plays JUCE's controller does not pass changes on to the processor, so a change in a block
// that a re-activation turns away was lost: the processor kept the old value while host and
// controller showed the new one. The last change here is sent in a turned-away block; the
// blocks after it carry no change.
struct ChangedParameter
{
    const char* name;
    std::vector<Vst::ParamValue> values;
};

std::ostream& operator<< (std::ostream& os, const ChangedParameter& parameter)
{
    return os << parameter.name;
}

class Vst3TurnedAwayBlocks : public testing::TestWithParam<ChangedParameter>
{
};

TEST_P (Vst3TurnedAwayBlocks, AChangeSentInABlockTurnedAwayReachesTheProcessor)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);
    TrackInsert insert (module);
    ASSERT_TRUE (insert.ready);
    ASSERT_TRUE (insert.arrange (Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo));

    const auto id = parameterTitled (insert.getController(), GetParam().name);
    const auto& values = GetParam().values;

    std::atomic<bool> reactivating { true };
    std::thread control ([&] { while (reactivating) insert.reactivate(); });

    SineBlocks blocks (insert, 2);
    HostParameterChanges changes;
    std::optional<Vst::ParamValue> sentInTurnedAwayBlock, sentInLastBlockRun;
    int turnedAway = 0;

    for (size_t block = 0; block < 200000 && ! sentInTurnedAwayBlock.has_value(); ++block)
    {
        const auto value = values[block % values.size()];
        changes.set ({ { id, value } });

        // The block's own silence flags tell that it was turned away: the plug-in leaves them alone.
        if (blocks.run (&changes) == 0)
            sentInLastBlockRun = value;
        else if (++turnedAway > 20 && sentInLastBlockRun.has_value() && *sentInLastBlockRun != value)
            sentInTurnedAwayBlock = value;
    }

    reactivating = false;
    control.join();
    ASSERT_TRUE (sentInTurnedAwayBlock.has_value()) << "no block was turned away";

    for (int block = 0; block < 4; ++block)
        blocks.run();

    EXPECT_NEAR (insert.processorValue (id), *sentInTurnedAwayBlock, 1.0e-3);
}

INSTANTIATE_TEST_SUITE_P (
    Parameters, Vst3TurnedAwayBlocks,
    testing::Values (ChangedParameter { "Output", { 0.5, 0.25, 0.75 } },
                     ChangedParameter { "Oversampling", { 0.5, 0.0, 1.0 } }),
    rowName);

// A state the host loads drops the changes kept from blocks turned away before it, and only
// those: Ardour loads a state and then re-activates the plug-in from another thread, which
// turns blocks away while its audio thread goes on. A block longer than the set-up promised is
// turned away the same way, so the order of load and blocks is exact here.
struct LoadAndTurnedAwayBlock
{
    const char* name;
    bool loadBeforeTurnedAwayBlock;
    Vst::ParamValue expected;
};

std::ostream& operator<< (std::ostream& os, const LoadAndTurnedAwayBlock& order)
{
    return os << order.name;
}

class Vst3StateLoads : public testing::TestWithParam<LoadAndTurnedAwayBlock>
{
};

constexpr Vst::ParamValue loadedOutput = 0.5, outputInTurnedAwayBlock = 0.75;

TEST_P (Vst3StateLoads, DropOnlyTheChangesKeptBeforeThem)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);
    TrackInsert insert (module);
    ASSERT_TRUE (insert.ready);
    ASSERT_TRUE (insert.arrange (Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo));

    const auto output = parameterTitled (insert.getController(), "Output");
    SineBlocks blocks (insert, 2);
    HostParameterChanges changes;
    changes.set ({ { output, loadedOutput } });
    blocks.run (&changes);

    MemoryStream state;
    ASSERT_EQ (insert.getComponent().getState (&state), kResultOk);

    const auto load = [&]
    {
        state.seek (0, IBStream::kIBSeekSet, nullptr);
        ASSERT_EQ (insert.getComponent().setState (&state), kResultOk);
    };

    const auto turnAwayAChange = [&]
    {
        changes.set ({ { output, outputInTurnedAwayBlock } });
        EXPECT_NE (blocks.run (&changes, 2 * blockSize), 0u) << "the block was not turned away";
    };

    if (GetParam().loadBeforeTurnedAwayBlock)
    {
        load();
        turnAwayAChange();
    }
    else
    {
        turnAwayAChange();
        load();
    }

    for (int block = 0; block < 4; ++block)
        EXPECT_EQ (blocks.run(), 0u);

    EXPECT_NEAR (insert.processorValue (output), GetParam().expected, 1.0e-3);
}

INSTANTIATE_TEST_SUITE_P (
    Orders, Vst3StateLoads,
    testing::Values (LoadAndTurnedAwayBlock { "ChangeAfterTheLoadArrives", true, outputInTurnedAwayBlock },
                     LoadAndTurnedAwayBlock { "ChangeBeforeTheLoadIsDropped", false, loadedOutput }),
    rowName);

// The same through Ardour's order of calls: a state load, then a re-activation from another
// thread turns away the first block after it, which carries an automation change.
TEST (Vst3StateLoadsAndReactivation, AChangeTurnedAwayAfterALoadReachesTheProcessor)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);
    TrackInsert insert (module);
    ASSERT_TRUE (insert.ready);
    ASSERT_TRUE (insert.arrange (Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo));

    const auto output = parameterTitled (insert.getController(), "Output");
    SineBlocks blocks (insert, 2);
    MemoryStream state;
    ASSERT_EQ (insert.getComponent().getState (&state), kResultOk);

    std::atomic<bool> reactivating { true };
    std::thread control ([&] { while (reactivating) insert.reactivate(); });

    HostParameterChanges changes;
    changes.set ({ { output, outputInTurnedAwayBlock } });
    auto turnedAwayAfterLoad = false;

    for (int round = 0; round < 100000 && ! turnedAwayAfterLoad; ++round)
    {
        state.seek (0, IBStream::kIBSeekSet, nullptr);
        insert.getComponent().setState (&state);
        turnedAwayAfterLoad = blocks.run (&changes) != 0;
    }

    // The blocks after it carry no change; the first one that runs hands the kept one on.
    for (int block = 0; block < 100000; ++block)
        if (blocks.run() == 0)
            break;

    reactivating = false;
    control.join();
    ASSERT_TRUE (turnedAwayAfterLoad) << "no block right after a load was turned away";

    for (int block = 0; block < 4; ++block)
        blocks.run();

    EXPECT_NEAR (insert.processorValue (output), outputInTurnedAwayBlock, 1.0e-3);
}

// A block longer than the set-up promised, or one before the plug-in was activated, made
// JUCE's client write past the buffers it had prepared. Such a block comes out silent, its
// changes go on with the next block, and blocks that fit run as before.
struct OverlongBlock
{
    const char* name;
    bool activated;
    int32 samples;
};

std::ostream& operator<< (std::ostream& os, const OverlongBlock& block)
{
    return os << block.name;
}

class Vst3OverlongBlocks : public testing::TestWithParam<OverlongBlock>
{
};

TEST_P (Vst3OverlongBlocks, ComeOutSilentAndTheNextBlockRuns)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);
    TrackInsert insert (module);
    ASSERT_TRUE (insert.ready);

    if (GetParam().activated)
    {
        ASSERT_TRUE (insert.arrange (Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo));
    }

    const auto output = parameterTitled (insert.getController(), "Output");
    SineBlocks blocks (insert, 2);
    HostParameterChanges changes;
    changes.set ({ { output, 0.75 } });

    for (int block = 0; block < 3; ++block)
    {
        EXPECT_NE (blocks.run (&changes, GetParam().samples), 0u) << "the block was not turned away";
        EXPECT_TRUE (blocks.isSane());
        EXPECT_EQ (blocks.peak(), 0.0f);
    }

    if (! GetParam().activated)
    {
        ASSERT_TRUE (insert.arrange (Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo));
    }

    for (int block = 0; block < 8; ++block)
        EXPECT_EQ (blocks.run(), 0u);

    EXPECT_TRUE (blocks.isSane());
    EXPECT_GT (blocks.peak(), 0.01f) << "blocks that fit run";
    EXPECT_NEAR (insert.processorValue (output), 0.75, 1.0e-3);
}

INSTANTIATE_TEST_SUITE_P (
    Hosts, Vst3OverlongBlocks,
    testing::Values (OverlongBlock { "LongerThanTheSetUp", true, 2 * blockSize },
                     OverlongBlock { "BeforeActivation", false, SineBlocks::longestBlock }),
    rowName);

// JUCE calls the host's parameter list from inside process(). Host code there that makes a
// control call on the audio thread, while another thread is deactivating the plug-in, waited
// for that thread, which waited for the block: both hung for ever. The SDK lets the audio
// thread call setProcessing, and it must never wait. A call there that would rebuild what the
// running block uses (activation, set-up, arrangements, an audio bus) is refused: JUCE's client
// rebuilt its buffers for 64 samples under a block of 256 and wrote past them, or released the
// processor and went on processing with it.
struct CallFromInsideProcess
{
    const char* name;
    std::function<tresult (TrackInsert&)> call;
    tresult expected;
};

std::ostream& operator<< (std::ostream& os, const CallFromInsideProcess& call)
{
    return os << call.name;
}

class Vst3CallsFromInsideProcess : public testing::TestWithParam<CallFromInsideProcess>
{
};

TEST_P (Vst3CallsFromInsideProcess, ReturnWhileAnotherThreadDeactivates)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);
    TrackInsert insert (module);
    ASSERT_TRUE (insert.ready);
    ASSERT_TRUE (insert.arrange (Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo));

    SineBlocks blocks (insert, 2);
    blocks.run();

    std::atomic<bool> done { false };
    std::thread watchdog ([&done]
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (20);

        while (! done.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));

        if (! done.load())
        {
            std::fprintf (stderr, "A call from inside process() never returned.\n");
            std::_Exit (1);
        }
    });

    std::thread control;
    std::atomic<bool> controlReturned { false };
    tresult answer = kInternalError;
    HostParameterChanges changes;
    changes.onRead = [&]
    {
        control = std::thread ([&] { insert.getComponent().setActive (false); controlReturned = true; });

        // The other thread now waits for this block to return.
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
        answer = GetParam().call (insert);
    };

    blocks.run (&changes);
    control.join();
    done = true;
    watchdog.join();

    EXPECT_EQ (answer, GetParam().expected);
    EXPECT_TRUE (controlReturned.load());
    EXPECT_TRUE (blocks.isSane());

    // Processing goes on once the host activates the plug-in again.
    insert.getComponent().setActive (true);
    insert.getProcessor().setProcessing (true);

    for (int block = 0; block < 8; ++block)
        blocks.run();

    EXPECT_GT (blocks.peak(), 0.01f);
}

INSTANTIATE_TEST_SUITE_P (
    GatedCalls, Vst3CallsFromInsideProcess,
    testing::Values (CallFromInsideProcess { "SetProcessing", [] (TrackInsert& insert) { return insert.getProcessor().setProcessing (true); }, kResultOk },
                     CallFromInsideProcess { "ActivateEventBus", [] (TrackInsert& insert)
                                             { return insert.getComponent().activateBus (Vst::kEvent, Vst::kInput, 0, true); }, kResultOk },
                     CallFromInsideProcess { "ActivateAudioBus", [] (TrackInsert& insert)
                                             { return insert.getComponent().activateBus (Vst::kAudio, Vst::kInput, 0, false); }, kResultFalse },
                     CallFromInsideProcess { "SetActiveFalse", [] (TrackInsert& insert) { return insert.getComponent().setActive (false); }, kResultFalse },
                     CallFromInsideProcess { "SetupProcessingSmallerBlocks", [] (TrackInsert& insert)
                                             {
                                                 Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, 64, 96000.0 };
                                                 return insert.getProcessor().setupProcessing (setup);
                                             }, kResultFalse },
                     CallFromInsideProcess { "SetBusArrangements", [] (TrackInsert& insert)
                                             {
                                                 Vst::SpeakerArrangement mono = Vst::SpeakerArr::kMono;
                                                 return insert.getProcessor().setBusArrangements (&mono, 1, &mono, 1);
                                             }, kResultFalse }),
    rowName);
// The same calls from inside blocks that a re-activation on another thread turns away: the
// block hands its changes to the carried ones, which read the host's list, and the host calls
// back from there. The block had already stepped out of the gate, so the call queued behind the
// control thread and went through.
TEST (Vst3CallsFromInsideTurnedAwayBlocks, AreRefusedWithoutWaiting)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);
    TrackInsert insert (module);
    ASSERT_TRUE (insert.ready);
    ASSERT_TRUE (insert.arrange (Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo));

    SineBlocks blocks (insert, 2);
    HostParameterChanges changes;
    changes.set ({ { parameterTitled (insert.getController(), "Trim"), 0.5 } });

    int accepted = 0, refused = 0;
    auto reentered = false;
    changes.onRead = [&]
    {
        if (std::exchange (reentered, true))
            return;

        (insert.getComponent().setActive (true) == kResultOk ? accepted : refused)++;
        reentered = false;
    };

    std::atomic<bool> reactivating { true };
    std::thread control ([&] { while (reactivating) insert.reactivate(); });

    for (int block = 0; block < 5000; ++block)
        blocks.run (&changes);

    reactivating = false;
    control.join();
    EXPECT_EQ (accepted, 0) << refused << " refused";
    EXPECT_GT (refused, 0);
}

} // namespace
