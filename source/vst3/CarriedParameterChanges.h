#pragma once

#include "Vst3Sdk.h"
#include "compat/Nonblocking.h"

#include <array>
#include <cstdint>

namespace solvane::vst3
{
// The parameter changes of blocks that did not run, kept for the next block that does. A host
// sends each change once, and while its transport plays JUCE's controller does not pass the
// host's changes on to the processor: a change in a block that is turned away would otherwise
// be lost, with host and controller showing the new value and the processor keeping the old.
// MIDI controllers (and so MIDI learn) reach a VST3 through parameters too.
//
// Everything here runs on the audio thread: fixed storage, no lock, no allocation, and work
// in proportion to the queues of a block. A host may send a change for each of the 2080
// MIDI-controller parameters JUCE's client declares in one block, so a search through what
// is kept for each queue would grow with the square of that.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class CarriedParameterChanges final : public Steinberg::Vst::IParameterChanges
{
public:
    // Room for every parameter JUCE's client declares: ours and its 16 x 130 MIDI controllers.
    static constexpr int capacity = 4096;

    // Keeps the last value of each queue in `changes` of a block that is not run.
    void keep (Steinberg::Vst::IParameterChanges* changes) noexcept SOLVANE_NONBLOCKING;

    // The changes to hand on with a block that runs: the host's own, and at the block's start each
    // kept one that the host does not change in it. Null or `hostChanges` itself when nothing
    // is kept. What is kept is then given up: call finish() once the block has run.
    Steinberg::Vst::IParameterChanges* with (Steinberg::Vst::IParameterChanges* hostChanges) noexcept SOLVANE_NONBLOCKING;
    void finish() noexcept SOLVANE_NONBLOCKING;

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
        std::uint32_t slot = 0;      // its place in the table
        bool overridden = false;     // the running block's host changes it too
    };

    // Where a parameter's change is kept: an open-addressing table at most half full, so a
    // search ends after a few slots. A slot is in use only in the round it was taken in;
    // giving everything up starts a new round instead of clearing the table.
    struct Slot
    {
        Steinberg::Vst::ParamID id = 0;
        std::int32_t change = -1;    // index in `changes`; -1 once its change is overridden
        std::uint32_t round = 0;
    };

    static constexpr std::uint32_t tableSize = 2 * capacity;
    static_assert ((tableSize & (tableSize - 1)) == 0, "the table's size is a power of two");

    // The slot that holds `id` in this round, or the free slot where it would go.
    std::uint32_t slotFor (Steinberg::Vst::ParamID id) const noexcept;

    std::array<Change, capacity> changes;
    std::array<Slot, tableSize> table;
    int count = 0;
    int slotsTaken = 0;
    std::uint32_t round = 1;
    Steinberg::Vst::IParameterChanges* host = nullptr;
    Steinberg::int32 hostCount = 0;
};
#pragma GCC diagnostic pop
} // namespace solvane::vst3
