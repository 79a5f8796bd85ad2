#pragma once

#include "Vst3Sdk.h"

#include <array>

namespace solvane::vst3
{
// The parameter changes of blocks that did not run, kept for the next block that does. A host
// sends each change once, and while its transport plays JUCE's controller does not pass the
// host's changes on to the processor: a change in a block that is turned away would otherwise
// be lost, with host and controller showing the new value and the processor keeping the old.
// MIDI controllers (and so MIDI learn) reach a VST3 through parameters too.
//
// Everything here runs on the audio thread: fixed storage, no lock, no allocation.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class CarriedParameterChanges final : public Steinberg::Vst::IParameterChanges
{
public:
    // Room for every parameter JUCE's client declares: ours and its 16 x 130 MIDI controllers.
    static constexpr int capacity = 4096;

    // Keeps the last value of each queue in `changes` of a block that is not run.
    void keep (Steinberg::Vst::IParameterChanges* changes) noexcept;

    // The changes to hand on with a block that runs: the host's own, and at the block's start each
    // kept one that the host does not change in it. Null or `hostChanges` itself when nothing
    // is kept. What is kept is then given up: call finish() once the block has run.
    Steinberg::Vst::IParameterChanges* with (Steinberg::Vst::IParameterChanges* hostChanges) noexcept;
    void finish() noexcept;

    bool isEmpty() const noexcept { return count == 0; }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID& id, Steinberg::int32& index) override;

private:
    // One kept change: a queue with one point at the start of the block.
    class Change final : public Steinberg::Vst::IParamValueQueue
    {
    public:
        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

        Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        Steinberg::int32 PLUGIN_API getPointCount() override { return 1; }
        Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                                Steinberg::Vst::ParamValue& valueOut) override;
        Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32, Steinberg::Vst::ParamValue, Steinberg::int32& index) override;

        Steinberg::Vst::ParamID id = 0;
        Steinberg::Vst::ParamValue value = 0.0;
    };

    int find (Steinberg::Vst::ParamID id) const noexcept;
    void remove (int index) noexcept;

    std::array<Change, capacity> changes;
    int count = 0;
    Steinberg::Vst::IParameterChanges* host = nullptr;
    Steinberg::int32 hostCount = 0;
};
#pragma GCC diagnostic pop
} // namespace solvane::vst3
