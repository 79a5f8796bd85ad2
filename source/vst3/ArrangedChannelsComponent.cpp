#include "ArrangedChannelsComponent.h"

#include "compat/AudioCallbacks.h"

#include <algorithm>

namespace solvane::vst3
{
using namespace Steinberg;

tresult ArrangedChannelsComponent::wrap (Vst::IComponent* component, const TUID iid, void** obj)
{
    *obj = nullptr;
    Vst::IAudioProcessor* processor = nullptr;

    // Without an audio processor there is nothing to adjust; the host gets JUCE's own object.
    if (component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor) != kResultOk || processor == nullptr)
    {
        const auto result = component->queryInterface (iid, obj);
        component->release();
        return result;
    }

    auto* wrapped = new ArrangedChannelsComponent (component, processor);
    const auto result = wrapped->queryInterface (iid, obj);
    wrapped->release();
    return result;
}

ArrangedChannelsComponent::ArrangedChannelsComponent (Vst::IComponent* componentToUse, Vst::IAudioProcessor* processorToUse)
    : ForwardedUnitInfo (componentToUse),
      ForwardedConnectionPoint (componentToUse),
      component (componentToUse),
      processor (processorToUse),
      contextRequirements (componentToUse)
{
    rememberArrangements();
}

ArrangedChannelsComponent::~ArrangedChannelsComponent()
{
    // JUCE's component lets go of its controller under a MessageManagerLock.
    const ScopedMessageThread messageThread;
    units.reset();
    connection.reset();
    contextRequirements.reset();
    processor->release();
    component->release();
}

tresult PLUGIN_API ArrangedChannelsComponent::queryInterface (const TUID iid, void** obj)
{
    if (isAnyOf (iid, { FUnknown::iid, IPluginBase::iid, Vst::IComponent::iid }))
        return answerWith (static_cast<Vst::IComponent*> (this), obj);

    if (isAnyOf (iid, { Vst::IAudioProcessor::iid }))
        return answerWith (static_cast<Vst::IAudioProcessor*> (this), obj);

    if (units && isAnyOf (iid, { Vst::IUnitInfo::iid }))
        return answerWith (static_cast<Vst::IUnitInfo*> (this), obj);

    if (connection && isAnyOf (iid, { Vst::IConnectionPoint::iid }))
        return answerWith (static_cast<Vst::IConnectionPoint*> (this), obj);

    if (contextRequirements && isAnyOf (iid, { Vst::IProcessContextRequirements::iid }))
        return answerWith (static_cast<Vst::IProcessContextRequirements*> (this), obj);

    // What is left are JUCE's private interfaces, through which its component and controller
    // find each other when they are connected.
    return component->queryInterface (iid, obj);
}

tresult PLUGIN_API ArrangedChannelsComponent::initialize (FUnknown* context)
{
    const auto result = component->initialize (context);
    rememberArrangements();
    return result;
}

tresult PLUGIN_API ArrangedChannelsComponent::terminate()
{
    const ScopedMessageThread messageThread;
    return component->terminate();
}

tresult PLUGIN_API ArrangedChannelsComponent::getControllerClassId (TUID classId)
{
    return component->getControllerClassId (classId);
}

tresult PLUGIN_API ArrangedChannelsComponent::setIoMode (Vst::IoMode mode)
{
    return component->setIoMode (mode);
}

int32 PLUGIN_API ArrangedChannelsComponent::getBusCount (Vst::MediaType type, Vst::BusDirection dir)
{
    return component->getBusCount (type, dir);
}

tresult PLUGIN_API ArrangedChannelsComponent::getBusInfo (Vst::MediaType type, Vst::BusDirection dir, int32 index, Vst::BusInfo& bus)
{
    return component->getBusInfo (type, dir, index, bus);
}

tresult PLUGIN_API ArrangedChannelsComponent::getRoutingInfo (Vst::RoutingInfo& inInfo, Vst::RoutingInfo& outInfo)
{
    return component->getRoutingInfo (inInfo, outInfo);
}

tresult PLUGIN_API ArrangedChannelsComponent::activateBus (Vst::MediaType type, Vst::BusDirection dir, int32 index, TBool state)
{
    const ProcessGate::Closed closed (gate);

    // An event bus only tells JUCE's client whether to read the block's events.
    if (closed.isFromInsideBlock() && type == Vst::kAudio)
        return kResultFalse;

    const auto result = component->activateBus (type, dir, index, state);
    rememberArrangements();
    return result;
}

tresult PLUGIN_API ArrangedChannelsComponent::setActive (TBool state)
{
    const ProcessGate::Closed closed (gate);

    if (closed.isFromInsideBlock())
        return kResultFalse;

    const auto result = component->setActive (state);

    if (! state)
        preparedBlockSize.store (0);
    else if (result == kResultOk)
        preparedBlockSize.store (setupBlockSize);

    rememberArrangements();
    return result;
}

tresult PLUGIN_API ArrangedChannelsComponent::setState (IBStream* state)
{
    // Changes kept from blocks that did not run before now are older than the state the host
    // loads; those of blocks turned away after it are newer, and must still arrive.
    stateLoads.fetch_add (1);
    return component->setState (state);
}

tresult PLUGIN_API ArrangedChannelsComponent::getState (IBStream* state)
{
    return component->getState (state);
}

tresult PLUGIN_API ArrangedChannelsComponent::setBusArrangements (Vst::SpeakerArrangement* inputs, int32 numIns,
                                                                  Vst::SpeakerArrangement* outputs, int32 numOuts)
{
    const ProcessGate::Closed closed (gate);

    if (closed.isFromInsideBlock())
        return kResultFalse;

    const auto result = processor->setBusArrangements (inputs, numIns, outputs, numOuts);
    rememberArrangements();
    return result;
}

tresult PLUGIN_API ArrangedChannelsComponent::getBusArrangement (Vst::BusDirection dir, int32 index, Vst::SpeakerArrangement& arr)
{
    return processor->getBusArrangement (dir, index, arr);
}

tresult PLUGIN_API ArrangedChannelsComponent::canProcessSampleSize (int32 symbolicSampleSize)
{
    return processor->canProcessSampleSize (symbolicSampleSize);
}

uint32 PLUGIN_API ArrangedChannelsComponent::getLatencySamples()
{
    return processor->getLatencySamples();
}

tresult PLUGIN_API ArrangedChannelsComponent::setupProcessing (Vst::ProcessSetup& setup)
{
    const ProcessGate::Closed closed (gate);

    if (closed.isFromInsideBlock())
        return kResultFalse;

    const auto result = processor->setupProcessing (setup);

    // JUCE's client sizes its buffers here, also for a host that sets up again while active;
    // the processor cuts a block longer than it was prepared for into pieces itself.
    if (result == kResultOk)
    {
        setupBlockSize = std::max<int32> (0, setup.maxSamplesPerBlock);

        if (preparedBlockSize.load() > 0)
            preparedBlockSize.store (setupBlockSize);
    }

    rememberArrangements();
    return result;
}

tresult PLUGIN_API ArrangedChannelsComponent::setProcessing (TBool state) SOLVANE_NONBLOCKING
{
    // JUCE's client only resets the processor when processing stops, and that is the same
    // before the next block as now. The SDK lets the audio thread make this call, which must
    // never wait, and a control thread's call need not wait for a running block either.
    if (! state)
        resetRequested.store (true);

    return kResultOk;
}

uint32 PLUGIN_API ArrangedChannelsComponent::getTailSamples()
{
    return processor->getTailSamples();
}

uint32 PLUGIN_API ArrangedChannelsComponent::getProcessContextRequirements()
{
    return contextRequirements->getProcessContextRequirements();
}

void ArrangedChannelsComponent::rememberArrangements()
{
    for (const auto dir : { Vst::kInput, Vst::kOutput })
    {
        auto& counts = dir == Vst::kInput ? inputChannels : outputChannels;
        const auto buses = component->getBusCount (Vst::kAudio, dir);

        for (int32 index = 0; index < maxBuses; ++index)
        {
            Vst::SpeakerArrangement arrangement = 0;
            const auto known = index < buses && processor->getBusArrangement (dir, index, arrangement) == kResultTrue;
            counts[(size_t) index].store (known ? Vst::SpeakerArr::getChannelCount (arrangement) : -1);
        }
    }
}

bool ArrangedChannelsComponent::cutToArrangements (const Vst::AudioBusBuffers* buses, int32 count,
                                                   const ChannelCounts& arranged, BusBuffers& cut) noexcept
{
    if (buses == nullptr || count <= 0 || count > maxBuses)
        return false;

    auto anyCut = false;

    for (int32 index = 0; index < count; ++index)
    {
        const auto channels = arranged[(size_t) index].load (std::memory_order_relaxed);
        cut[(size_t) index] = buses[index];

        if (channels >= 0 && buses[index].numChannels > channels)
        {
            cut[(size_t) index].numChannels = channels;
            anyCut = true;
        }
    }

    return anyCut;
}

void ArrangedChannelsComponent::finishCutOutput (Vst::AudioBusBuffers& host, const Vst::AudioBusBuffers& cut,
                                                 const Vst::ProcessData& data) noexcept
{
    // The plug-in's word on which channels are silent reaches the host's own bus, and the
    // channels beyond the arrangement hold silence, as JUCE leaves any output it does not fill.
    host.silenceFlags = cut.silenceFlags;
    const auto samples = (size_t) std::max<int32> (0, data.numSamples);

    for (auto channel = cut.numChannels; channel < host.numChannels; ++channel)
    {
        if (data.symbolicSampleSize == Vst::kSample64)
        {
            if (host.channelBuffers64 != nullptr && host.channelBuffers64[channel] != nullptr)
                std::fill_n (host.channelBuffers64[channel], samples, 0.0);
        }
        else if (host.channelBuffers32 != nullptr && host.channelBuffers32[channel] != nullptr)
        {
            std::fill_n (host.channelBuffers32[channel], samples, 0.0f);
        }
    }
}

void ArrangedChannelsComponent::silenceOutputs (Vst::ProcessData& data) noexcept
{
    if (data.outputs == nullptr)
        return;

    for (int32 index = 0; index < data.numOutputs; ++index)
    {
        auto& bus = data.outputs[index];
        const auto none = Vst::AudioBusBuffers {};
        finishCutOutput (bus, none, data);
        bus.silenceFlags = bus.numChannels >= 64 ? ~uint64 { 0 } : (uint64 { 1 } << bus.numChannels) - 1;
    }
}

void ArrangedChannelsComponent::turnAway (Vst::ProcessData& data) noexcept
{
    silenceOutputs (data);
    dropChangesOlderThanLoadedState();
    carriedChanges.keep (data.inputParameterChanges);
}

void ArrangedChannelsComponent::dropChangesOlderThanLoadedState() noexcept
{
    if (const auto loads = stateLoads.load(); loads != stateLoadsSeen)
    {
        stateLoadsSeen = loads;
        carriedChanges.finish();
    }
}

void ArrangedChannelsComponent::applyRequests() noexcept
{
    dropChangesOlderThanLoadedState();

    if (resetRequested.load (std::memory_order_relaxed) && resetRequested.exchange (false))
        processor->setProcessing (false);
}

bool ArrangedChannelsComponent::fitsPreparedBlock (const Vst::ProcessData& data) const noexcept
{
    // A host that only hands over parameter changes sends no samples, and may do so at any time.
    if (data.numSamples == 0 && data.numInputs == 0 && data.numOutputs == 0)
        return true;

    return data.numSamples >= 0 && data.numSamples <= preparedBlockSize.load (std::memory_order_relaxed);
}

tresult PLUGIN_API ArrangedChannelsComponent::process (Vst::ProcessData& data) SOLVANE_NONBLOCKING
{
    const tarn::compat::AudioCallbacks::Scope audioCallback;
    const ProcessGate::InsideProcess insideProcess (gate);

    // A block that meets a re-activation under way comes out silent rather than waiting.
    if (! gate.tryEnter())
    {
        turnAway (data);
        return kResultOk;
    }

    applyRequests();
    tresult result = kResultOk;

    if (! fitsPreparedBlock (data))
    {
        turnAway (data);
    }
    else if (carriedChanges.isEmpty())
    {
        result = processArranged (data);
    }
    else
    {
        auto withCarried = data;
        withCarried.inputParameterChanges = carriedChanges.with (data.inputParameterChanges);
        result = processArranged (withCarried);
        carriedChanges.finish();
    }

    gate.leave();
    return result;
}

tresult ArrangedChannelsComponent::processArranged (Vst::ProcessData& data) noexcept SOLVANE_NONBLOCKING
{
    const auto inputsCut = cutToArrangements (data.inputs, data.numInputs, inputChannels, cutInputs);
    const auto outputsCut = cutToArrangements (data.outputs, data.numOutputs, outputChannels, cutOutputs);

    if (! inputsCut && ! outputsCut)
        return processor->process (data);

    auto adjusted = data;

    if (inputsCut)
        adjusted.inputs = cutInputs.data();

    if (outputsCut)
        adjusted.outputs = cutOutputs.data();

    const auto result = processor->process (adjusted);

    if (outputsCut)
        for (int32 index = 0; index < data.numOutputs; ++index)
            finishCutOutput (data.outputs[index], cutOutputs[(size_t) index], data);

    return result;
}
} // namespace solvane::vst3
