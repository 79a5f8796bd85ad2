#pragma once

#include "CarriedParameterChanges.h"
#include "ForwardedInterfaces.h"
#include "ProcessGate.h"
#include "Vst3Sdk.h"
#include "WrapperRefCount.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace solvane::vst3
{
// JUCE's VST3 component as the host sees it. Every call goes straight through, except that:
// - a block whose buses carry more channels than the arrangement the host itself set is
//   handed on with each bus cut to the channels of its arrangement. JUCE's client replaces
//   such a block by silence; Ardour 7.3 sends one on every mono track, where it asks for a
//   mono input and then still passes the bus's two channels, the second one unconnected.
// - activation, processing set-up and arrangement changes never run while a block does
//   (see ProcessGate); JUCE's client rebuilds its buffers there with no lock of its own. A
//   block turned away for that, or one longer than JUCE's client was prepared for (it would
//   write past its buffers), comes out silent and its parameter changes go on with the next
//   block that runs. Such a call the host makes from inside process(), on the audio thread
//   (JUCE calls the host's parameter and event lists there), would rebuild what the running
//   block is using: it is refused, and the host is told so;
// - setProcessing never waits, on whatever thread the host calls it: JUCE's client only resets
//   the processor when processing stops, and that is done before the next block;
// - disconnecting, terminating and the last release first make sure JUCE's message thread
//   can answer (see MessageThreadHandover).
// It answers every interface JUCE's component offers itself (see ForwardedInterfaces.h).
//
// Threads: process() on the host's audio thread touches only atomics and what is marked audio
// thread only; the gated calls run one at a time on any control thread (see ProcessGate);
// setState and setProcessing on any thread leave requests the next block applies.
// The SDK's interfaces have no virtual destructors: the object deletes itself on its last release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class ArrangedChannelsComponent final : public Steinberg::Vst::IComponent,
                                        public Steinberg::Vst::IAudioProcessor,
                                        public Steinberg::Vst::IProcessContextRequirements,
                                        public ForwardedUnitInfo,
                                        public ForwardedConnectionPoint,
                                        private WrapperRefCount<ArrangedChannelsComponent>
{
public:
    // Wraps `component` (taking over the caller's reference) and answers `iid` for it.
    static Steinberg::tresult wrap (Steinberg::Vst::IComponent* component, const Steinberg::TUID iid, void** obj);

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return retain(); }
    Steinberg::uint32 PLUGIN_API release() override { return releaseOne(); }

    Steinberg::tresult PLUGIN_API initialize (Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;

    Steinberg::tresult PLUGIN_API getControllerClassId (Steinberg::TUID classId) override;
    Steinberg::tresult PLUGIN_API setIoMode (Steinberg::Vst::IoMode mode) override;
    Steinberg::int32 PLUGIN_API getBusCount (Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir) override;
    Steinberg::tresult PLUGIN_API getBusInfo (Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                              Steinberg::int32 index, Steinberg::Vst::BusInfo& bus) override;
    Steinberg::tresult PLUGIN_API getRoutingInfo (Steinberg::Vst::RoutingInfo& inInfo, Steinberg::Vst::RoutingInfo& outInfo) override;
    Steinberg::tresult PLUGIN_API activateBus (Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                               Steinberg::int32 index, Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setActive (Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setState (Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState (Steinberg::IBStream* state) override;

    Steinberg::tresult PLUGIN_API setBusArrangements (Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                                                      Steinberg::Vst::SpeakerArrangement* outputs, Steinberg::int32 numOuts) override;
    Steinberg::tresult PLUGIN_API getBusArrangement (Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                                                     Steinberg::Vst::SpeakerArrangement& arr) override;
    Steinberg::tresult PLUGIN_API canProcessSampleSize (Steinberg::int32 symbolicSampleSize) override;
    Steinberg::uint32 PLUGIN_API getLatencySamples() override;
    Steinberg::tresult PLUGIN_API setupProcessing (Steinberg::Vst::ProcessSetup& setup) override;
    Steinberg::tresult PLUGIN_API setProcessing (Steinberg::TBool state) SOLVANE_NONBLOCKING override;
    Steinberg::tresult PLUGIN_API process (Steinberg::Vst::ProcessData& data) SOLVANE_NONBLOCKING override;
    Steinberg::uint32 PLUGIN_API getTailSamples() override;

    Steinberg::uint32 PLUGIN_API getProcessContextRequirements() override;

    // Buses per direction whose arrangement is kept; a block with more passes unchanged.
    static constexpr int maxBuses = 8;

private:
    friend class WrapperRefCount<ArrangedChannelsComponent>;

    ArrangedChannelsComponent (Steinberg::Vst::IComponent* componentToUse, Steinberg::Vst::IAudioProcessor* processorToUse);
    ~ArrangedChannelsComponent();

    using ChannelCounts = std::array<std::atomic<Steinberg::int32>, maxBuses>;
    using BusBuffers = std::array<Steinberg::Vst::AudioBusBuffers, maxBuses>;

    Steinberg::tresult processArranged (Steinberg::Vst::ProcessData& data) noexcept SOLVANE_NONBLOCKING;
    void turnAway (Steinberg::Vst::ProcessData& data) noexcept;
    void dropChangesOlderThanLoadedState() noexcept;
    void applyRequests() noexcept;
    bool fitsPreparedBlock (const Steinberg::Vst::ProcessData& data) const noexcept;
    static void silenceOutputs (Steinberg::Vst::ProcessData& data) noexcept;

    // Reads the arrangements back after the host changed them; never on the audio thread.
    void rememberArrangements();
    static bool cutToArrangements (const Steinberg::Vst::AudioBusBuffers* buses, Steinberg::int32 count,
                                   const ChannelCounts& arranged, BusBuffers& cut) noexcept;
    static void finishCutOutput (Steinberg::Vst::AudioBusBuffers& host, const Steinberg::Vst::AudioBusBuffers& cut,
                                 const Steinberg::Vst::ProcessData& data) noexcept;

    Steinberg::Vst::IComponent* component;
    Steinberg::Vst::IAudioProcessor* processor;
    JuceInterface<Steinberg::Vst::IProcessContextRequirements> contextRequirements;

    // Channels of each bus's arrangement; -1 where none is known.
    ChannelCounts inputChannels, outputChannels;

    // Keeps activation, set-up and arrangement changes apart from process().
    ProcessGate gate;

    // Applied before the next block that runs: the reset of a host's setProcessing (false).
    std::atomic<bool> resetRequested { false };

    // States the host has loaded (any thread), and how many of them the audio thread has
    // already dropped the changes it kept before (audio thread only).
    std::atomic<std::uint64_t> stateLoads { 0 };
    std::uint64_t stateLoadsSeen = 0;

    // The longest block JUCE's client has buffers for; none while inactive, when the processor
    // is not prepared. JUCE's client starts with a set-up of 1024 samples.
    Steinberg::int32 setupBlockSize = 1024;
    std::atomic<Steinberg::int32> preparedBlockSize { 0 };

    // Changes of blocks that did not run, for the next one that does. Audio thread only.
    CarriedParameterChanges carriedChanges;

    // The audio thread's copies of the host's buses, cut to their arrangements.
    BusBuffers cutInputs {}, cutOutputs {};
};
#pragma GCC diagnostic pop
} // namespace solvane::vst3
