#pragma once

#include "ForwardedInterfaces.h"
#include "Vst3Sdk.h"
#include "WrapperRefCount.h"

#include <memory>

namespace solvane::vst3
{
class ViewList;

// JUCE's edit controller as the host sees it: every call goes straight through, and the
// views it makes reach the host inside a PlugViewWrapper. It answers every interface JUCE's
// controller offers itself (see ForwardedInterfaces.h). Disconnecting, terminating and the
// last release first make sure JUCE's message thread can answer (see MessageThreadHandover),
// and terminating closes a view the host left open, whose editor would go on reading the
// processor the host is about to free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class EditControllerWrapper final : public Steinberg::Vst::IEditController,
                                    public Steinberg::Vst::IEditController2,
                                    public Steinberg::Vst::IMidiMapping,
                                    public Steinberg::Vst::ChannelContext::IInfoListener,
                                    public ForwardedUnitInfo,
                                    public ForwardedConnectionPoint,
                                    public ForwardedDependent,
                                    private WrapperRefCount<EditControllerWrapper>
{
public:
    // Wraps `controller` (taking over the caller's reference) and answers `iid` for it.
    static Steinberg::tresult wrap (Steinberg::Vst::IEditController* controller, const Steinberg::TUID iid, void** obj);

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return retain(); }
    Steinberg::uint32 PLUGIN_API release() override { return releaseOne(); }

    Steinberg::tresult PLUGIN_API initialize (Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;

    Steinberg::tresult PLUGIN_API setComponentState (Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API setState (Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState (Steinberg::IBStream* state) override;
    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::tresult PLUGIN_API getParameterInfo (Steinberg::int32 paramIndex, Steinberg::Vst::ParameterInfo& info) override;
    Steinberg::tresult PLUGIN_API getParamStringByValue (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue valueNormalized,
                                                         Steinberg::Vst::String128 string) override;
    Steinberg::tresult PLUGIN_API getParamValueByString (Steinberg::Vst::ParamID id, Steinberg::Vst::TChar* string,
                                                         Steinberg::Vst::ParamValue& valueNormalized) override;
    Steinberg::Vst::ParamValue PLUGIN_API normalizedParamToPlain (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::Vst::ParamValue PLUGIN_API plainParamToNormalized (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue plainValue) override;
    Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API setParamNormalized (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API setComponentHandler (Steinberg::Vst::IComponentHandler* handler) override;
    Steinberg::IPlugView* PLUGIN_API createView (Steinberg::FIDString name) override;

    Steinberg::tresult PLUGIN_API setKnobMode (Steinberg::Vst::KnobMode mode) override;
    Steinberg::tresult PLUGIN_API openHelp (Steinberg::TBool onlyCheck) override;
    Steinberg::tresult PLUGIN_API openAboutBox (Steinberg::TBool onlyCheck) override;

    Steinberg::tresult PLUGIN_API getMidiControllerAssignment (Steinberg::int32 busIndex, Steinberg::int16 channel,
                                                               Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                               Steinberg::Vst::ParamID& id) override;

    Steinberg::tresult PLUGIN_API setChannelContextInfos (Steinberg::Vst::IAttributeList* list) override;

private:
    friend class WrapperRefCount<EditControllerWrapper>;

    explicit EditControllerWrapper (Steinberg::Vst::IEditController* controllerToUse);
    ~EditControllerWrapper();

    Steinberg::Vst::IEditController* controller;
    JuceInterface<Steinberg::Vst::IEditController2> controller2;
    JuceInterface<Steinberg::Vst::IMidiMapping> midiMapping;
    JuceInterface<Steinberg::Vst::ChannelContext::IInfoListener> infoListener;

    std::shared_ptr<ViewList> views;

    // Whether the host prints a parameter's unit after its value text, which already ends in
    // the unit (Carla); the unit is then left out of the parameter's info. Other hosts show the
    // value text alone and read the unit for their own use (Ardour: "dB", "Hz").
    bool unitFollowsValueText = false;
};
#pragma GCC diagnostic pop
} // namespace solvane::vst3
