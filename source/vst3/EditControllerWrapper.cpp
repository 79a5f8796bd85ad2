/*
 * Wraps JUCE's edit controller. Nearly every call is passed straight on, with three exceptions:
 * the parameter unit text is blanked for hosts that print it after the value text, each editor
 * view is wrapped into a shared list that terminate() closes, and teardown runs under a
 * ScopedMessageThread. Optional interfaces are answered only when the wrapped controller offers
 * them. The wrapper owns the caller's reference to the controller and releases it last in its
 * destructor.
 */
#include "EditControllerWrapper.h"

#include "HostQuirks.h"
#include "PlugViewWrapper.h"

#include <algorithm>
#include <iterator>

namespace solvane::vst3
{
using namespace Steinberg;

// queryInterface hands the caller its own reference, and the release then gives up the creating
// one. If the iid is refused, nothing holds the wrapper any longer.
tresult EditControllerWrapper::wrap (Vst::IEditController* controller, const TUID iid, void** obj)
{
    auto* wrapped = new EditControllerWrapper (controller);
    const auto result = wrapped->queryInterface (iid, obj);
    wrapped->release();
    return result;
}

// Each optional member is built from the same controller. queryInterface answers an optional
// interface only when its member is set, so a missing interface comes out as refused rather than
// forwarded.
EditControllerWrapper::EditControllerWrapper (Vst::IEditController* controllerToUse)
    : ForwardedUnitInfo (controllerToUse),
      ForwardedConnectionPoint (controllerToUse),
      ForwardedDependent (controllerToUse),
      controller (controllerToUse),
      controller2 (controllerToUse),
      midiMapping (controllerToUse),
      infoListener (controllerToUse),
      views (std::make_shared<ViewList>())
{
}

// Every reference into JUCE's controller is given up while the ScopedMessageThread is in scope.
// The optional interfaces go first and the controller itself goes last, because it is the one this
// wrapper took over from the caller.
EditControllerWrapper::~EditControllerWrapper()
{
    const ScopedMessageThread messageThread;
    controller2.reset();
    midiMapping.reset();
    infoListener.reset();
    units.reset();
    connection.reset();
    dependent.reset();
    controller->release();
}

// Interfaces this wrapper implements are answered with itself, so the host keeps calling through
// the wrapper and not into JUCE directly.
tresult PLUGIN_API EditControllerWrapper::queryInterface (const TUID iid, void** obj)
{
    if (isAnyOf (iid, { FUnknown::iid, IPluginBase::iid, Vst::IEditController::iid }))
        return answerWith (static_cast<Vst::IEditController*> (this), obj);

    if (controller2 && isAnyOf (iid, { Vst::IEditController2::iid }))
        return answerWith (static_cast<Vst::IEditController2*> (this), obj);

    if (midiMapping && isAnyOf (iid, { Vst::IMidiMapping::iid }))
        return answerWith (static_cast<Vst::IMidiMapping*> (this), obj);

    if (infoListener && isAnyOf (iid, { Vst::ChannelContext::IInfoListener::iid }))
        return answerWith (static_cast<Vst::ChannelContext::IInfoListener*> (this), obj);

    if (units && isAnyOf (iid, { Vst::IUnitInfo::iid }))
        return answerWith (static_cast<Vst::IUnitInfo*> (this), obj);

    if (connection && isAnyOf (iid, { Vst::IConnectionPoint::iid }))
        return answerWith (static_cast<Vst::IConnectionPoint*> (this), obj);

    if (dependent && isAnyOf (iid, { IDependent::iid }))
        return answerWith (static_cast<IDependent*> (this), obj);

    // What is left are JUCE's private interfaces, through which its component and controller
    // find each other when they are connected.
    return refuseJuceObject (iid, obj) ? kNoInterface : controller->queryInterface (iid, obj);
}

tresult PLUGIN_API EditControllerWrapper::initialize (FUnknown* context)
{
    // Checked once, from the host context given at initialisation; getParameterInfo applies the
    // result to every parameter afterwards.
    unitFollowsValueText = hostQuirks::printsUnitAfterValueText (context);
    return controller->initialize (context);
}

tresult PLUGIN_API EditControllerWrapper::terminate()
{
    // The views first, before JUCE is held: each takes its own call lock before it holds JUCE,
    // and a view being attached on another thread may wait for JUCE's message thread.
    views->closeAll();

    const ScopedMessageThread messageThread;
    return controller->terminate();
}

tresult PLUGIN_API EditControllerWrapper::setComponentState (IBStream* state)
{
    return controller->setComponentState (state);
}

tresult PLUGIN_API EditControllerWrapper::setState (IBStream* state)
{
    return controller->setState (state);
}

tresult PLUGIN_API EditControllerWrapper::getState (IBStream* state)
{
    return controller->getState (state);
}

int32 PLUGIN_API EditControllerWrapper::getParameterCount()
{
    return controller->getParameterCount();
}

tresult PLUGIN_API EditControllerWrapper::getParameterInfo (int32 paramIndex, Vst::ParameterInfo& info)
{
    const auto result = controller->getParameterInfo (paramIndex, info);

    // A zero in the first character empties the unit string, so a unit such as "dB" is not shown.
    // The rest of the info is left as JUCE filled it in.
    if (result == kResultOk && unitFollowsValueText)
        info.units[0] = 0;

    return result;
}

tresult PLUGIN_API EditControllerWrapper::getParamStringByValue (Vst::ParamID id, Vst::ParamValue valueNormalized, Vst::String128 string)
{
    return controller->getParamStringByValue (id, valueNormalized, string);
}

tresult PLUGIN_API EditControllerWrapper::getParamValueByString (Vst::ParamID id, Vst::TChar* string, Vst::ParamValue& valueNormalized)
{
    return controller->getParamValueByString (id, string, valueNormalized);
}

Vst::ParamValue PLUGIN_API EditControllerWrapper::normalizedParamToPlain (Vst::ParamID id, Vst::ParamValue valueNormalized)
{
    return controller->normalizedParamToPlain (id, valueNormalized);
}

Vst::ParamValue PLUGIN_API EditControllerWrapper::plainParamToNormalized (Vst::ParamID id, Vst::ParamValue plainValue)
{
    return controller->plainParamToNormalized (id, plainValue);
}

Vst::ParamValue PLUGIN_API EditControllerWrapper::getParamNormalized (Vst::ParamID id)
{
    return controller->getParamNormalized (id);
}

tresult PLUGIN_API EditControllerWrapper::setParamNormalized (Vst::ParamID id, Vst::ParamValue value)
{
    return controller->setParamNormalized (id, value);
}

tresult PLUGIN_API EditControllerWrapper::setComponentHandler (Vst::IComponentHandler* handler)
{
    return controller->setComponentHandler (handler);
}

IPlugView* PLUGIN_API EditControllerWrapper::createView (FIDString name)
{
    auto* view = controller->createView (name);
    // A view JUCE declines stays null. Each wrapper shares `views`, so terminate() can close every
    // view that is still open.
    return view != nullptr ? new PlugViewWrapper (view, views) : nullptr;
}

// controller2 is not checked here. This method is reached through the IEditController2 that
// queryInterface hands out only when controller2 is set.
tresult PLUGIN_API EditControllerWrapper::setKnobMode (Vst::KnobMode mode)
{
    return controller2->setKnobMode (mode);
}

tresult PLUGIN_API EditControllerWrapper::openHelp (TBool onlyCheck)
{
    return controller2->openHelp (onlyCheck);
}

tresult PLUGIN_API EditControllerWrapper::openAboutBox (TBool onlyCheck)
{
    return controller2->openAboutBox (onlyCheck);
}

tresult PLUGIN_API EditControllerWrapper::getMidiControllerAssignment (int32 busIndex, int16 channel,
                                                                       Vst::CtrlNumber midiControllerNumber, Vst::ParamID& id)
{
    // As with controller2, midiMapping is set whenever IMidiMapping has been answered.
    return midiMapping->getMidiControllerAssignment (busIndex, channel, midiControllerNumber, id);
}

tresult PLUGIN_API EditControllerWrapper::setChannelContextInfos (Vst::IAttributeList* list)
{
    // infoListener is likewise set whenever IInfoListener has been handed out.
    return infoListener->setChannelContextInfos (list);
}
} // namespace solvane::vst3
