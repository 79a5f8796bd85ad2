// SOLVANE.vst3 re-activated by its host while the host's process thread goes on. Ardour 7.3
// answers a latency change (one per oversampling change) by stopping processing and
// deactivating and activating the plug-in on the thread that heard of it, with no lock
// against its process thread, which keeps calling process().
#include "Vst3Instance.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using namespace Steinberg;
using namespace solvane::test::vst3;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// The host's side of the controller: counts latency changes and answers each one as Ardour
// 7.3 does, on the calling thread.
class ReactivatingHost final : public Vst::IComponentHandler
{
public:
    explicit ReactivatingHost (TrackInsert& insertToRestart) : insert (insertToRestart) {}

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
            insert.reactivate();
        }

        return kResultOk;
    }

    std::atomic<int> latencyChanges { 0 };

private:
    TrackInsert& insert;
};
#pragma GCC diagnostic pop

Vst::ParamID parameterTitled (Vst::IEditController& controller, const juce::String& title)
{
    for (int32 index = 0; index < controller.getParameterCount(); ++index)
    {
        Vst::ParameterInfo info {};

        if (controller.getParameterInfo (index, info) == kResultOk
            && juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (info.title))) == title)
            return info.id;
    }

    ADD_FAILURE() << "no parameter " << title;
    return 0;
}

// The host's process thread: blocks of a -18 dBFS sine, one after another, for as long as
// it runs. Counts the blocks and any output that is not a sane signal.
class ProcessThread
{
public:
    ProcessThread (TrackInsert& insertToRun, int inputChannels, bool paced)
        : insert (insertToRun), channels (inputChannels), thread ([this, paced] { run (paced); })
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

    std::atomic<int> blocks { 0 }, insaneBlocks { 0 };

private:
    void run (bool paced)
    {
        std::vector<float> left (blockSize), right (blockSize);
        double phase = 0.0;

        while (running)
        {
            for (int i = 0; i < blockSize; ++i, phase += juce::MathConstants<double>::twoPi * 1000.0 / sampleRate)
                left[(size_t) i] = right[(size_t) i] = minus18dB * (float) std::sin (phase);

            std::vector<float*> buses { left.data(), right.data() };
            insert.process (buses, channels, buses, 2);

            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (left[(size_t) i]) || ! std::isfinite (right[(size_t) i])
                    || std::abs (left[(size_t) i]) > 2.0f || std::abs (right[(size_t) i]) > 2.0f)
                {
                    insaneBlocks.fetch_add (1);
                    break;
                }

            blocks.fetch_add (1);

            if (paced)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }

    TrackInsert& insert;
    const int channels;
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

    ReactivatingHost host (insert);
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

    audio.stop();
    insert.getController().setComponentHandler (nullptr);

    EXPECT_GT (audio.blocks.load(), 1000);
    EXPECT_EQ (audio.insaneBlocks.load(), 0);
    EXPECT_GT (host.latencyChanges.load(), 0) << "the oversampling switches reached the host";
}

INSTANTIATE_TEST_SUITE_P (
    ArdourTracks, Vst3Reactivation,
    testing::Values (TrackKind { "MonoTrack", Vst::SpeakerArr::kMono, 2 },
                     TrackKind { "StereoTrack", Vst::SpeakerArr::kStereo, 2 }),
    [] (const testing::TestParamInfo<TrackKind>& kind) { return std::string (kind.param.name); });

// Each oversampling switch costs Ardour a re-activation: the host hears of each one once,
// with the latency of the setting chosen, while audio runs.
TEST (Vst3Latency, OneOversamplingSwitchAnnouncesOneLatencyChange)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);
    TrackInsert insert (module);
    ASSERT_TRUE (insert.ready);
    ASSERT_TRUE (insert.arrange (Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kStereo));

    ReactivatingHost host (insert);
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
} // namespace
