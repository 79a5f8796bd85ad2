/*
 * Stands in for the parameter changes a VST3 host passes with one block: a test fills it with add,
 * each call making one queue for one parameter id, and the plug-in reads it back through
 * getParameterCount, getParameterData and each queue's getPointCount and getPoint. Reference
 * counting returns 1 without counting and queryInterface offers no interface, so the object has to
 * outlive every use the plug-in makes of it. Only the test's own add methods fill it; the VST3 add
 * methods refuse.
 */
#pragma once

// A host's parameter list for one block, as small as the VST3 interfaces allow: each queue
// holds its points in order; nothing is counted or released.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#include <pluginterfaces/vst/ivstparameterchanges.h>
#pragma GCC diagnostic pop

#include <utility>
#include <vector>

namespace solvane::test
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class FakeParameterChanges final : public Steinberg::Vst::IParameterChanges
{
public:
    // One parameter's points as (sample offset, value) pairs, kept in the order given; nothing
    // sorts them or checks the offsets.
    class Queue final : public Steinberg::Vst::IParamValueQueue
    {
    public:
        Queue (Steinberg::Vst::ParamID idToUse, std::vector<std::pair<Steinberg::int32, double>> pointsToUse)
            : id (idToUse), points (std::move (pointsToUse))
        {
        }

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** obj) override
        {
            *obj = nullptr;
            return Steinberg::kNoInterface;
        }

        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

        Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        Steinberg::int32 PLUGIN_API getPointCount() override { return (Steinberg::int32) points.size(); }

        Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& offset,
                                                Steinberg::Vst::ParamValue& value) override
        {
            // An index out of range returns kResultFalse and leaves offset and value as the caller
            // had them.
            if (index < 0 || index >= getPointCount())
                return Steinberg::kResultFalse;

            offset = points[(size_t) index].first;
            value = points[(size_t) index].second;
            return Steinberg::kResultTrue;
        }

        // Queues are read-only here: index is set to -1 and nothing is stored.
        Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32, Steinberg::Vst::ParamValue, Steinberg::int32& index) override
        {
            index = -1;
            return Steinberg::kResultFalse;
        }

    private:
        Steinberg::Vst::ParamID id;
        std::vector<std::pair<Steinberg::int32, double>> points;
    };

    // A queue with one point at the start of the block.
    void add (Steinberg::Vst::ParamID id, double value) { queues.emplace_back (id, std::vector<std::pair<Steinberg::int32, double>> { { 0, value } }); }
    // Two calls with the same id give two queues, not one merged queue.
    void add (Steinberg::Vst::ParamID id, std::vector<std::pair<Steinberg::int32, double>> points) { queues.emplace_back (id, std::move (points)); }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return (Steinberg::int32) queues.size(); }

    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override
    {
        // A pointer into queues, so a later add can move the queues; take pointers only after the
        // last add.
        return index >= 0 && index < getParameterCount() ? &queues[(size_t) index] : nullptr;
    }

    // The plug-in side cannot add a queue: it gets null and index -1.
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID&, Steinberg::int32& index) override
    {
        index = -1;
        return nullptr;
    }

private:
    std::vector<Queue> queues;
};
#pragma GCC diagnostic pop
} // namespace solvane::test
