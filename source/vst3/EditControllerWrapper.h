#pragma once

#include "Vst3Sdk.h"
#include "WrapperRefCount.h"

namespace solvane::vst3
{
// JUCE's edit controller as the host sees it: every call goes straight through, and the
// views it makes reach the host inside a PlugViewWrapper. Interfaces other than the edit
// controller's own are answered by JUCE's object itself.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class EditControllerWrapper final : public Steinberg::Vst::IEditController,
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

private:
    friend class WrapperRefCount<EditControllerWrapper>;

    explicit EditControllerWrapper (Steinberg::Vst::IEditController* controllerToUse);
    ~EditControllerWrapper();

    Steinberg::Vst::IEditController* controller;
};
#pragma GCC diagnostic pop
} // namespace solvane::vst3
