#include "CarriedParameterChanges.h"

#include "WrapperRefCount.h"

namespace solvane::vst3
{
using namespace Steinberg;

void CarriedParameterChanges::keep (Vst::IParameterChanges* blockChanges) noexcept SOLVANE_NONBLOCKING
{
    if (blockChanges == nullptr)
        return;

    for (int32 index = 0; index < blockChanges->getParameterCount(); ++index)
    {
        auto* queue = blockChanges->getParameterData (index);

        if (queue == nullptr || queue->getPointCount() <= 0)
            continue;

        int32 offset = 0;
        Vst::ParamValue value = 0.0;

        if (queue->getPoint (queue->getPointCount() - 1, offset, value) != kResultTrue)
            continue;

        const auto id = queue->getParameterId();
        const auto slotIndex = slotFor (id);
        auto& slot = table[slotIndex];

        if (slot.round != round)
        {
            // Beyond the capacity a new parameter is dropped, and the table stays half empty.
            if (slotsTaken == capacity)
                continue;

            slot = { id, -1, round };
            ++slotsTaken;
        }

        if (slot.change < 0)
        {
            if (count == capacity)
                continue;

            slot.change = count++;
            changes[(size_t) slot.change].id = id;
            changes[(size_t) slot.change].slot = slotIndex;
            changes[(size_t) slot.change].overridden = false;
        }

        changes[(size_t) slot.change].value = value;
    }
}

Vst::IParameterChanges* CarriedParameterChanges::with (Vst::IParameterChanges* hostChanges) noexcept SOLVANE_NONBLOCKING
{
    if (count == 0)
        return hostChanges;

    // What the host changes in this block is newer than what was kept.
    hostCount = hostChanges != nullptr ? hostChanges->getParameterCount() : 0;

    for (int32 index = 0; index < hostCount; ++index)
    {
        if (auto* queue = hostChanges->getParameterData (index))
        {
            const auto& slot = table[slotFor (queue->getParameterId())];

            if (slot.round == round && slot.change >= 0)
                changes[(size_t) slot.change].overridden = true;
        }
    }

    // The rest close up in one pass, so each stays at a fixed index for the block.
    auto kept = 0;

    for (auto index = 0; index < count; ++index)
    {
        auto& change = changes[(size_t) index];
        auto& slot = table[change.slot];

        if (change.overridden)
        {
            slot.change = -1;
            continue;
        }

        if (kept != index)
            changes[(size_t) kept] = change;

        slot.change = kept++;
    }

    count = kept;
    host = hostChanges;
    return this;
}

void CarriedParameterChanges::finish() noexcept SOLVANE_NONBLOCKING
{
    count = 0;
    slotsTaken = 0;
    host = nullptr;
    hostCount = 0;

    // A new round frees every slot at once; only when the count wraps, after years of
    // blocks, is the table cleared.
    if (++round == 0)
    {
        table.fill (Slot {});
        round = 1;
    }
}

std::uint32_t CarriedParameterChanges::slotFor (Vst::ParamID id) const noexcept
{
    // Fibonacci hashing spreads both JUCE's hashed ids and its consecutive MIDI-controller
    // ids over the table; the table is at most half full, so a free slot always ends the search.
    constexpr auto shift = 32 - 13;
    static_assert ((1u << (32 - shift)) == tableSize, "the hash covers the table");

    for (auto index = (std::uint32_t) (id * 2654435769u) >> shift;; index = (index + 1) & (tableSize - 1))
    {
        const auto& slot = table[index];

        if (slot.round != round || slot.id == id)
            return index;
    }
}

tresult PLUGIN_API CarriedParameterChanges::queryInterface (const TUID iid, void** obj)
{
    if (isAnyOf (iid, { FUnknown::iid, Vst::IParameterChanges::iid }))
    {
        *obj = static_cast<Vst::IParameterChanges*> (this);
        return kResultOk;
    }

    *obj = nullptr;
    return kNoInterface;
}

int32 PLUGIN_API CarriedParameterChanges::getParameterCount()
{
    return hostCount + count;
}

Vst::IParamValueQueue* PLUGIN_API CarriedParameterChanges::getParameterData (int32 index)
{
    if (index < 0)
        return nullptr;

    if (index < hostCount)
        return host->getParameterData (index);

    return index - hostCount < count ? &changes[(size_t) (index - hostCount)] : nullptr;
}

Vst::IParamValueQueue* PLUGIN_API CarriedParameterChanges::addParameterData (const Vst::ParamID&, int32& index)
{
    index = -1;
    return nullptr;
}

tresult PLUGIN_API CarriedParameterChanges::Change::queryInterface (const TUID iid, void** obj)
{
    if (isAnyOf (iid, { FUnknown::iid, Vst::IParamValueQueue::iid }))
    {
        *obj = static_cast<Vst::IParamValueQueue*> (this);
        return kResultOk;
    }

    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API CarriedParameterChanges::Change::getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& valueOut)
{
    if (index != 0)
        return kResultFalse;

    sampleOffset = 0;
    valueOut = value;
    return kResultTrue;
}

tresult PLUGIN_API CarriedParameterChanges::Change::addPoint (int32, Vst::ParamValue, int32& index)
{
    index = -1;
    return kResultFalse;
}
} // namespace solvane::vst3
