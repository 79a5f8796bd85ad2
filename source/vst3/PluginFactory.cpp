// SOLVANE.vst3's entry point: JUCE's plug-in factory, with each audio component it makes
// handed to the host inside an ArrangedChannelsComponent and each edit controller inside an
// EditControllerWrapper. JUCE's own entry point is compiled under another name (see
// CMakeLists.txt).
//
// JUCE's factory is one object for the whole module: it keeps the host context it was given
// last, hands it to everything it makes, and releases it when given another or destroyed. A
// host may ask for a factory per plug-in and give each one a context of that plug-in's own,
// gone with the plug-in (Carla does, and removes plug-ins newest first), so JUCE's factory
// would release a context that is gone. Each factory of ours therefore remembers its own
// context, and JUCE's factory only ever holds the context of one of ours still alive, or none.
#include "ArrangedChannelsComponent.h"
#include "EditControllerWrapper.h"
#include "WrapperRefCount.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

extern "C" Steinberg::IPluginFactory* PLUGIN_API SOLVANE_JUCE_VST3_FACTORY();

namespace solvane::vst3
{
namespace
{
using namespace Steinberg;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class PluginFactory final : public IPluginFactory3,
                            private WrapperRefCount<PluginFactory>
{
public:
    // Takes over the reference held in `factory`.
    explicit PluginFactory (IPluginFactory* factory)
        : juceFactory (factory)
    {
        juceFactory->queryInterface (IPluginFactory3::iid, (void**) &juceFactory3);
        audioModuleClass = findClass (kVstAudioEffectClass);
        controllerClass = findClass (kVstComponentControllerClass);

        auto& shared = registry();
        const std::scoped_lock lock (shared.mutex);
        shared.factories.push_back (this);
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (isAnyOf (iid, { FUnknown::iid, IPluginFactory::iid })
            || (juceFactory3 != nullptr && isAnyOf (iid, { IPluginFactory2::iid, IPluginFactory3::iid })))
            return answerWith (static_cast<IPluginFactory3*> (this), obj);

        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override
    {
        return retain();
    }

    uint32 PLUGIN_API release() override
    {
        return releaseOne();
    }

    tresult PLUGIN_API getFactoryInfo (PFactoryInfo* info) override
    {
        return juceFactory->getFactoryInfo (info);
    }

    int32 PLUGIN_API countClasses() override
    {
        return juceFactory->countClasses();
    }

    tresult PLUGIN_API getClassInfo (int32 index, PClassInfo* info) override
    {
        return juceFactory->getClassInfo (index, info);
    }

    tresult PLUGIN_API getClassInfo2 (int32 index, PClassInfo2* info) override
    {
        return juceFactory3 != nullptr ? juceFactory3->getClassInfo2 (index, info) : kNotImplemented;
    }

    tresult PLUGIN_API getClassInfoUnicode (int32 index, PClassInfoW* info) override
    {
        return juceFactory3 != nullptr ? juceFactory3->getClassInfoUnicode (index, info) : kNotImplemented;
    }

    tresult PLUGIN_API setHostContext (FUnknown* context) override
    {
        if (juceFactory3 == nullptr)
            return kNotImplemented;

        auto& shared = registry();
        const std::scoped_lock lock (shared.mutex);
        hostContext = context;

        // The context given last is the one JUCE's factory falls back on.
        shared.factories.erase (std::find (shared.factories.begin(), shared.factories.end(), this));
        shared.factories.push_back (this);

        return handToJuce (context);
    }

    tresult PLUGIN_API createInstance (FIDString cid, FIDString iid, void** obj) override
    {
        auto& shared = registry();
        const std::scoped_lock lock (shared.mutex);

        // What JUCE makes gets the context its factory holds, which another factory of ours
        // may have changed since.
        if (juceFactory3 != nullptr && shared.juceContext != hostContext)
            handToJuce (hostContext);

        return createWrapped (cid, iid, obj);
    }

private:
    friend class WrapperRefCount<PluginFactory>;

    // Our factories alive, the one given a context last at the back, and the context JUCE's
    // factory holds. Factory calls are never made on the audio thread.
    struct Registry
    {
        std::mutex mutex;
        std::vector<PluginFactory*> factories;
        FUnknown* juceContext = nullptr;
    };

    // Never destroyed: a host may release a factory from a destructor of its own at exit.
    static Registry& registry()
    {
        static auto& shared = *new Registry;
        return shared;
    }

    ~PluginFactory()
    {
        {
            auto& shared = registry();
            const std::scoped_lock lock (shared.mutex);
            shared.factories.erase (std::find (shared.factories.begin(), shared.factories.end(), this));

            // The plug-in this factory served may go next, and its context with it.
            if (juceFactory3 != nullptr && hostContext != nullptr && shared.juceContext == hostContext)
                if (auto* next = latestContext (shared); next != hostContext)
                    handToJuce (next);
        }

        if (juceFactory3 != nullptr)
            juceFactory3->release();

        juceFactory->release();
    }

    // The context of the live factory given one last, if any has one.
    static FUnknown* latestContext (const Registry& shared)
    {
        for (auto factory = shared.factories.rbegin(); factory != shared.factories.rend(); ++factory)
            if ((*factory)->hostContext != nullptr)
                return (*factory)->hostContext;

        return nullptr;
    }

    // JUCE's factory given `context` (none when null, which JUCE's setHostContext takes); the
    // registry's lock is held.
    tresult handToJuce (FUnknown* context)
    {
        registry().juceContext = context;
        return juceFactory3->setHostContext (context);
    }

    tresult createWrapped (FIDString cid, FIDString iid, void** obj)
    {
        if (cid == nullptr || iid == nullptr || obj == nullptr)
            return juceFactory->createInstance (cid, iid, obj);

        TUID wanted;
        std::memcpy (wanted, iid, sizeof (TUID));

        if (audioModuleClass.has_value() && FUnknownPrivate::iidEqual (cid, audioModuleClass->bytes))
        {
            if (auto* component = create<Vst::IComponent> (cid, obj))
                return ArrangedChannelsComponent::wrap (component, wanted, obj);
        }
        else if (controllerClass.has_value() && FUnknownPrivate::iidEqual (cid, controllerClass->bytes))
        {
            if (auto* controller = create<Vst::IEditController> (cid, obj))
                return EditControllerWrapper::wrap (controller, wanted, obj);
        }
        else
        {
            return juceFactory->createInstance (cid, iid, obj);
        }

        return kNoInterface;
    }

    // A class id kept where the SDK's comparison can read it as two 64-bit words.
    struct alignas (std::uint64_t) ClassId
    {
        TUID bytes;
    };

    // JUCE's object of the class `cid`, as `Interface`; null (with *obj cleared) when it
    // cannot be made.
    template <typename Interface>
    Interface* create (FIDString cid, void** obj)
    {
        *obj = nullptr;
        Interface* made = nullptr;

        if (juceFactory->createInstance (cid, Interface::iid, (void**) &made) != kResultOk)
            return nullptr;

        return made;
    }

    std::optional<ClassId> findClass (const char* category) const
    {
        for (int32 index = 0; index < juceFactory->countClasses(); ++index)
        {
            PClassInfo info;

            if (juceFactory->getClassInfo (index, &info) == kResultOk
                && std::strncmp (info.category, category, PClassInfo::kCategorySize) == 0)
            {
                ClassId found;
                std::memcpy (found.bytes, info.cid, sizeof (TUID));
                return found;
            }
        }

        return std::nullopt;
    }

    IPluginFactory* juceFactory;
    IPluginFactory3* juceFactory3 = nullptr;
    FUnknown* hostContext = nullptr;
    std::optional<ClassId> audioModuleClass, controllerClass;
};
#pragma GCC diagnostic pop
} // namespace
} // namespace solvane::vst3

extern "C" SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
    auto* factory = SOLVANE_JUCE_VST3_FACTORY();
    return factory != nullptr ? new solvane::vst3::PluginFactory (factory) : nullptr;
}
