#include "CarriedParameterChanges.h"

#include "WrapperRefCount.h"

namespace solvane::vst3
{
using namespace Steinberg;

void CarriedParameterChanges::keep (Vst::IParameterChanges* blockChanges) noexcept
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
        auto slot = find (id);

        if (slot < 0)
        {
            if (count == capacity)
                continue;

            slot = count++;
            changes[(size_t) slot].id = id;
        }

        changes[(size_t) slot].value = value;
    }
}

Vst::IParameterChanges* CarriedParameterChanges::with (Vst::IParameterChanges* hostChanges) noexcept
{
    if (count == 0)
        return hostChanges;

    // What the host changes in this block is newer than what was kept.
    hostCount = hostChanges != nullptr ? hostChanges->getParameterCount() : 0;

    for (int32 index = 0; index < hostCount; ++index)
        if (auto* queue = hostChanges->getParameterData (index))
            if (const auto slot = find (queue->getParameterId()); slot >= 0)
                remove (slot);

    host = hostChanges;
    return this;
}

void CarriedParameterChanges::finish() noexcept
{
    count = 0;
    host = nullptr;
    hostCount = 0;
}

int CarriedParameterChanges::find (Vst::ParamID id) const noexcept
{
    for (int index = 0; index < count; ++index)
        if (changes[(size_t) index].id == id)
            return index;

    return -1;
}

void CarriedParameterChanges::remove (int index) noexcept
{
    changes[(size_t) index].id = changes[(size_t) (count - 1)].id;
    changes[(size_t) index].value = changes[(size_t) (count - 1)].value;
    --count;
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
