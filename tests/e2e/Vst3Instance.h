#pragma once

// SOLVANE.vst3 driven straight through its VST3 interfaces, as a Linux host drives it: the
// module opened from the bundle, component and controller made and connected, the audio
// buses activated and arranged, and each block handed to IAudioProcessor::process.
#include "HostCodeInsidePluginCall.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/iupdatehandler.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/gui/iplugviewcontentscalesupport.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstchannelcontextinfo.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <pluginterfaces/vst/ivstunits.h>
#include <pluginterfaces/vst/vstspeaker.h>
#pragma GCC diagnostic pop

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace solvane::test::vst3
{
using namespace Steinberg;

struct Release
{
    void operator() (FUnknown* object) const { object->release(); }
};

template <typename Interface>
using Ref = std::unique_ptr<Interface, Release>;

template <typename Interface>
Ref<Interface> query (FUnknown* object)
{
    void* found = nullptr;

    if (object == nullptr || object->queryInterface (Interface::iid, &found) != kResultOk)
        return {};

    return Ref<Interface> (static_cast<Interface*> (found));
}

// Names each case of a table-driven test after its row's `name`.
inline const auto rowName = [] (const auto& info) { return std::string (info.param.name); };

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr float minus18dB = 0.125893f;

// The factory's class of the given category ("Audio Module Class", "Component Controller
// Class").
inline Ref<FUnknown> create (IPluginFactory* factory, const char* category, const TUID iid)
{
    for (int32 index = 0; factory != nullptr && index < factory->countClasses(); ++index)
    {
        PClassInfo info;
        void* made = nullptr;

        if (factory->getClassInfo (index, &info) == kResultOk && std::strcmp (info.category, category) == 0
            && factory->createInstance (info.cid, iid, &made) == kResultOk)
            return Ref<FUnknown> (static_cast<FUnknown*> (made));
    }

    return {};
}

// The bundle's module as a Linux VST3 host opens and closes it.
class Vst3Module
{
public:
    Vst3Module()
    {
        const auto path = juce::File (SOLVANE_VST3_PATH).getChildFile ("Contents/x86_64-linux/SOLVANE.so");
        handle = dlopen (path.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
            return;

        using Entry = bool (*) (void*);

        if (auto* entry = reinterpret_cast<Entry> (dlsym (handle, "ModuleEntry")))
            entered = entry (handle);

        if (entered)
            getFactory = reinterpret_cast<GetFactory> (dlsym (handle, "GetPluginFactory"));

        factory = newFactory();
    }

    ~Vst3Module()
    {
        factory.reset();

        if (entered)
            if (auto* exit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit")))
                exit();

        if (handle != nullptr)
            dlclose (handle);
    }

    // Another factory from the module's entry point, as a host asks for one per plug-in.
    Ref<IPluginFactory> newFactory() const
    {
        return Ref<IPluginFactory> (getFactory != nullptr ? getFactory() : nullptr);
    }

    Ref<IPluginFactory> factory;

private:
    using GetFactory = IPluginFactory* (*)();

    void* handle = nullptr;
    GetFactory getFactory = nullptr;
    bool entered = false;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// A host's stream for a state: what is written can be read back.
class MemoryStream final : public IBStream
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (iid, FUnknown::iid) || FUnknownPrivate::iidEqual (iid, IBStream::iid))
        {
            *obj = static_cast<IBStream*> (this);
            return kResultOk;
        }

        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const auto count = (int32) std::min<size_t> ((size_t) std::max (0, numBytes), bytes.size() - position);
        std::memcpy (buffer, bytes.data() + position, (size_t) count);
        position += (size_t) count;

        if (numBytesRead != nullptr)
            *numBytesRead = count;

        return kResultOk;
    }

    tresult PLUGIN_API write (void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        const auto* data = static_cast<const char*> (buffer);
        bytes.resize (std::max (bytes.size(), position + (size_t) numBytes));
        std::copy (data, data + numBytes, bytes.begin() + (std::ptrdiff_t) position);
        position += (size_t) numBytes;

        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;

        return kResultOk;
    }

    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? (int64) position : (int64) bytes.size();
        position = (size_t) std::clamp<int64> (base + pos, 0, (int64) bytes.size());

        if (result != nullptr)
            *result = (int64) position;

        return kResultOk;
    }

    tresult PLUGIN_API tell (int64* pos) override
    {
        *pos = (int64) position;
        return kResultOk;
    }

private:
    std::vector<char> bytes;
    size_t position = 0;
};

// The parameter changes a host hands over with one block: one point for each parameter, at
// the block's start. `onRead` runs on the audio thread when the plug-in reads them.
class HostParameterChanges final : public Vst::IParameterChanges
{
public:
    void set (std::vector<std::pair<Vst::ParamID, Vst::ParamValue>> changesToSend)
    {
        queues.clear();

        for (const auto& [id, value] : changesToSend)
            queues.push_back ({ id, value });
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (iid, FUnknown::iid) || FUnknownPrivate::iidEqual (iid, Vst::IParameterChanges::iid))
        {
            *obj = static_cast<Vst::IParameterChanges*> (this);
            return kResultOk;
        }

        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    int32 PLUGIN_API getParameterCount() override
    {
        if (onRead)
        {
            [[maybe_unused]] const HostCodeInsidePluginCall hostCode;
            onRead();
        }

        return (int32) queues.size();
    }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < (int32) queues.size() ? &queues[(size_t) index] : nullptr;
    }

    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32& index) override
    {
        index = -1;
        return nullptr;
    }

    std::function<void()> onRead;

private:
    struct Queue final : public Vst::IParamValueQueue
    {
        Queue (Vst::ParamID idToUse, Vst::ParamValue valueToUse) : id (idToUse), value (valueToUse) {}

        tresult PLUGIN_API queryInterface (const TUID, void** obj) override
        {
            *obj = nullptr;
            return kNoInterface;
        }

        uint32 PLUGIN_API addRef() override { return 1; }
        uint32 PLUGIN_API release() override { return 1; }
        Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        int32 PLUGIN_API getPointCount() override { return 1; }

        tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& valueOut) override
        {
            if (index != 0)
                return kResultFalse;

            sampleOffset = 0;
            valueOut = value;
            return kResultTrue;
        }

        tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override { return kResultFalse; }

        Vst::ParamID id;
        Vst::ParamValue value;
    };

    std::vector<Queue> queues;
};
#pragma GCC diagnostic pop

// The answer of a host object that is both a view's frame and its run loop, as Linux hosts
// offer the run loop through the frame.
template <typename FrameAndRunLoop>
tresult answerAsFrameOrRunLoop (FrameAndRunLoop& host, const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual (iid, FUnknown::iid) || FUnknownPrivate::iidEqual (iid, IPlugFrame::iid))
    {
        *obj = static_cast<IPlugFrame*> (&host);
        return kResultOk;
    }

    if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
    {
        *obj = static_cast<Linux::IRunLoop*> (&host);
        return kResultOk;
    }

    *obj = nullptr;
    return kNoInterface;
}

inline Vst::ParamID parameterTitled (Vst::IEditController& controller, const juce::String& title)
{
    for (int32 index = 0; index < controller.getParameterCount(); ++index)
    {
        Vst::ParameterInfo info {};

        if (controller.getParameterInfo (index, info) == kResultOk
            && juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (info.title))) == title)
            return info.id;
    }

    ADD_FAILURE() << "no parameter " << title;
    return 0;
}

// One instance, made, connected, set up and arranged as Ardour does it.
class TrackInsert
{
public:
    explicit TrackInsert (const Vst3Module& module) : TrackInsert (module.factory.get(), nullptr) {}

    // Made by `factory`, component and controller initialised with `hostContext`.
    TrackInsert (IPluginFactory* factory, FUnknown* hostContext)
    {
        component = query<Vst::IComponent> (create (factory, kVstAudioEffectClass, Vst::IComponent::iid).get());

        if (component == nullptr || component->initialize (hostContext) != kResultOk)
            return;

        processor = query<Vst::IAudioProcessor> (component.get());
        controller = query<Vst::IEditController> (create (factory, kVstComponentControllerClass, Vst::IEditController::iid).get());

        if (controller == nullptr || controller->initialize (hostContext) != kResultOk)
            return;

        componentPoint = query<Vst::IConnectionPoint> (component.get());
        controllerPoint = query<Vst::IConnectionPoint> (controller.get());

        if (componentPoint == nullptr || controllerPoint == nullptr)
            return;

        componentPoint->connect (controllerPoint.get());
        controllerPoint->connect (componentPoint.get());

        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, sampleRate };
        ready = processor != nullptr && processor->setupProcessing (setup) == kResultOk;
    }

    ~TrackInsert()
    {
        stop();

        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint.get());
            controllerPoint->disconnect (componentPoint.get());
        }

        if (controller != nullptr)
            controller->terminate();

        if (component != nullptr)
            component->terminate();
    }

    // Ardour's enable_io: processing stops, the MIDI input and both audio buses are
    // activated, the arrangements of the connected pins are set, processing resumes. Gives
    // whether the plug-in took the arrangements.
    bool arrange (Vst::SpeakerArrangement input, Vst::SpeakerArrangement output)
    {
        stop();
        component->activateBus (Vst::kEvent, Vst::kInput, 0, true);
        component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
        component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
        const auto taken = processor->setBusArrangements (&input, 1, &output, 1) == kResultTrue;
        component->setActive (true);
        processor->setProcessing (true);
        active = true;
        return taken;
    }

    // The host's bypass switch: the parameter the plug-in marks as bypass, through the
    // controller, while the transport stands still (as when a track monitors its input).
    bool setBypass (bool bypassed)
    {
        for (int32 index = 0; index < controller->getParameterCount(); ++index)
        {
            Vst::ParameterInfo info {};

            if (controller->getParameterInfo (index, info) == kResultOk && (info.flags & Vst::ParameterInfo::kIsBypass) != 0)
                return controller->setParamNormalized (info.id, bypassed ? 1.0 : 0.0) == kResultOk;
        }

        return false;
    }

    // One block, in place on the first channels as Ardour runs it; `inputChannels` and
    // `outputChannels` are what the host says each bus carries. Gives the silence flags the
    // plug-in set on the output bus.
    uint64 process (std::vector<float*>& inputs, int inputChannels, std::vector<float*>& outputs, int outputChannels,
                    Vst::IParameterChanges* changes = nullptr, int32 samples = blockSize)
    {
        Vst::AudioBusBuffers in, out;
        in.numChannels = inputChannels;
        in.channelBuffers32 = inputs.data();
        out.numChannels = outputChannels;
        out.channelBuffers32 = outputs.data();

        Vst::ProcessContext context {};
        context.sampleRate = sampleRate;

        Vst::ProcessData data;
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = samples;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &in;
        data.outputs = &out;
        data.processContext = &context;
        data.inputParameterChanges = changes;
        processor->process (data);
        return out.silenceFlags;
    }

    // The processor's own value of a parameter: its state read with IComponent::getState,
    // handed to the controller as a host does after loading a state. Not while audio runs.
    Vst::ParamValue processorValue (Vst::ParamID id)
    {
        MemoryStream state;
        component->getState (&state);
        state.seek (0, IBStream::kIBSeekSet, nullptr);
        controller->setComponentState (&state);
        return controller->getParamNormalized (id);
    }

    // Ardour's answer to a latency change, made on the thread that hears of it while the
    // process thread goes on: processing stops, the plug-in is deactivated and activated
    // again, processing resumes.
    void reactivate()
    {
        processor->setProcessing (false);
        component->setActive (false);
        component->setActive (true);
        processor->setProcessing (true);
    }

    Vst::IEditController& getController() const { return *controller; }
    Vst::IComponent& getComponent() const { return *component; }
    Vst::IAudioProcessor& getProcessor() const { return *processor; }
    uint32 latency() const { return processor->getLatencySamples(); }

    bool ready = false;

private:
    void stop()
    {
        if (! active)
            return;

        processor->setProcessing (false);
        component->setActive (false);
        active = false;
    }

    Ref<Vst::IComponent> component;
    Ref<Vst::IAudioProcessor> processor;
    Ref<Vst::IEditController> controller;
    Ref<Vst::IConnectionPoint> componentPoint, controllerPoint;
    bool active = false;
};

} // namespace solvane::test::vst3
