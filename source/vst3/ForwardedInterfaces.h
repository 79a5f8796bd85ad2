#pragma once

#include "MessageThreadHandover.h"
#include "Vst3Sdk.h"

#include <utility>

namespace solvane::vst3
{
// The VST3 rules give an object one identity: a query from any of its interfaces answers the
// same FUnknown and the same interfaces. So a wrapper answers every interface JUCE's object
// offers itself, forwarding call by call, rather than handing out pointers into JUCE's object
// (from which the host would reach JUCE's unwrapped component, controller or view).

// A reference to one of JUCE's interfaces; empty where JUCE's object does not offer it.
template <typename Interface>
class JuceInterface
{
public:
    explicit JuceInterface (Steinberg::FUnknown* object)
    {
        if (object->queryInterface (Interface::iid, (void**) &target) != Steinberg::kResultOk)
            target = nullptr;
    }

    ~JuceInterface()
    {
        if (target != nullptr)
            target->release();
    }

    JuceInterface (const JuceInterface&) = delete;
    JuceInterface& operator= (const JuceInterface&) = delete;

    // Lets go of JUCE's interface before the wrapper's own end, where its owner wants it.
    void reset()
    {
        if (auto* released = std::exchange (target, nullptr))
            released->release();
    }

    Interface* operator->() const noexcept { return target; }
    explicit operator bool() const noexcept { return target != nullptr; }

private:
    Interface* target = nullptr;
};

// The SDK's base class of JUCE's controller and view answers for itself; nothing across the
// module's boundary asks for it, and it would hand out JUCE's object. Clears `obj` when refused.
inline bool refuseJuceObject (const Steinberg::TUID iid, void** obj) noexcept
{
    if (! Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::FObject::iid))
        return false;

    *obj = nullptr;
    return true;
}

// The interfaces below leave FUnknown's methods to the wrapper that inherits them, which
// answers one identity for all of them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class ForwardedUnitInfo : public Steinberg::Vst::IUnitInfo
{
public:
    explicit ForwardedUnitInfo (Steinberg::FUnknown* juceObject) : units (juceObject) {}

    Steinberg::int32 PLUGIN_API getUnitCount() override { return units->getUnitCount(); }

    Steinberg::tresult PLUGIN_API getUnitInfo (Steinberg::int32 unitIndex, Steinberg::Vst::UnitInfo& info) override
    {
        return units->getUnitInfo (unitIndex, info);
    }

    Steinberg::int32 PLUGIN_API getProgramListCount() override { return units->getProgramListCount(); }

    Steinberg::tresult PLUGIN_API getProgramListInfo (Steinberg::int32 listIndex, Steinberg::Vst::ProgramListInfo& info) override
    {
        return units->getProgramListInfo (listIndex, info);
    }

    Steinberg::tresult PLUGIN_API getProgramName (Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                                  Steinberg::Vst::String128 name) override
    {
        return units->getProgramName (listId, programIndex, name);
    }

    Steinberg::tresult PLUGIN_API getProgramInfo (Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                                  Steinberg::Vst::CString attributeId, Steinberg::Vst::String128 attributeValue) override
    {
        return units->getProgramInfo (listId, programIndex, attributeId, attributeValue);
    }

    Steinberg::tresult PLUGIN_API hasProgramPitchNames (Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex) override
    {
        return units->hasProgramPitchNames (listId, programIndex);
    }

    Steinberg::tresult PLUGIN_API getProgramPitchName (Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                                       Steinberg::int16 midiPitch, Steinberg::Vst::String128 name) override
    {
        return units->getProgramPitchName (listId, programIndex, midiPitch, name);
    }

    Steinberg::Vst::UnitID PLUGIN_API getSelectedUnit() override { return units->getSelectedUnit(); }
    Steinberg::tresult PLUGIN_API selectUnit (Steinberg::Vst::UnitID unitId) override { return units->selectUnit (unitId); }

    Steinberg::tresult PLUGIN_API getUnitByBus (Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                                Steinberg::int32 busIndex, Steinberg::int32 channel,
                                                Steinberg::Vst::UnitID& unitId) override
    {
        return units->getUnitByBus (type, dir, busIndex, channel, unitId);
    }

    Steinberg::tresult PLUGIN_API setUnitProgramData (Steinberg::int32 listOrUnitId, Steinberg::int32 programIndex,
                                                      Steinberg::IBStream* data) override
    {
        return units->setUnitProgramData (listOrUnitId, programIndex, data);
    }

protected:
    JuceInterface<Steinberg::Vst::IUnitInfo> units;
};

// Disconnecting may wait for JUCE's message thread (JUCE's component lets go of its
// controller under a MessageManagerLock).
class ForwardedConnectionPoint : public Steinberg::Vst::IConnectionPoint
{
public:
    explicit ForwardedConnectionPoint (Steinberg::FUnknown* juceObject) : connection (juceObject) {}

    Steinberg::tresult PLUGIN_API connect (Steinberg::Vst::IConnectionPoint* other) override
    {
        return connection->connect (other);
    }

    Steinberg::tresult PLUGIN_API disconnect (Steinberg::Vst::IConnectionPoint* other) override
    {
        const ScopedMessageThread messageThread;
        return connection->disconnect (other);
    }

    Steinberg::tresult PLUGIN_API notify (Steinberg::Vst::IMessage* message) override
    {
        return connection->notify (message);
    }

protected:
    JuceInterface<Steinberg::Vst::IConnectionPoint> connection;
};

class ForwardedDependent : public Steinberg::IDependent
{
public:
    explicit ForwardedDependent (Steinberg::FUnknown* juceObject) : dependent (juceObject) {}

    void PLUGIN_API update (Steinberg::FUnknown* changedUnknown, Steinberg::int32 message) override
    {
        dependent->update (changedUnknown, message);
    }

protected:
    JuceInterface<Steinberg::IDependent> dependent;
};
#pragma GCC diagnostic pop
} // namespace solvane::vst3
