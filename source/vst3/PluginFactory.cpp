// SOLVANE.vst3's entry point: JUCE's plug-in factory, with each audio component it makes
// handed to the host inside an ArrangedChannelsComponent. JUCE's own entry point is
// compiled under another name (see CMakeLists.txt).
#include "ArrangedChannelsComponent.h"

#include <atomic>
#include <cstring>

extern "C" Steinberg::IPluginFactory* PLUGIN_API SOLVANE_JUCE_VST3_FACTORY();

namespace solvane::vst3
{
namespace
{
using namespace Steinberg;

// Deletes itself on its last release, as the SDK's interfaces (no virtual destructors) expect.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class PluginFactory final : public IPluginFactory3
{
public:
    // Takes over the reference held in `factory`.
    explicit PluginFactory (IPluginFactory* factory)
        : juceFactory (factory)
    {
        juceFactory->queryInterface (IPluginFactory3::iid, (void**) &juceFactory3);
        findAudioModuleClass();
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        using FUnknownPrivate::iidEqual;

        if (iidEqual (iid, FUnknown::iid) || iidEqual (iid, IPluginFactory::iid)
            || (juceFactory3 != nullptr && (iidEqual (iid, IPluginFactory2::iid) || iidEqual (iid, IPluginFactory3::iid))))
        {
            addRef();
            *obj = static_cast<IPluginFactory3*> (this);
            return kResultOk;
        }

        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override
    {
        return ++refCount;
    }

    uint32 PLUGIN_API release() override
    {
        const auto remaining = --refCount;

        if (remaining == 0)
            delete this;

        return remaining;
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
        return juceFactory3 != nullptr ? juceFactory3->setHostContext (context) : kNotImplemented;
    }

    tresult PLUGIN_API createInstance (FIDString cid, FIDString iid, void** obj) override
    {
        if (cid == nullptr || iid == nullptr || obj == nullptr || ! hasAudioModuleClass
            || ! FUnknownPrivate::iidEqual (cid, audioModuleClass))
            return juceFactory->createInstance (cid, iid, obj);

        *obj = nullptr;
        Vst::IComponent* component = nullptr;
        const auto result = juceFactory->createInstance (cid, Vst::IComponent::iid, (void**) &component);

        if (result != kResultOk || component == nullptr)
            return result != kResultOk ? result : kNoInterface;

        TUID wanted;
        std::memcpy (wanted, iid, sizeof (TUID));
        return ArrangedChannelsComponent::wrap (component, wanted, obj);
    }

private:
    ~PluginFactory()
    {
        if (juceFactory3 != nullptr)
            juceFactory3->release();

        juceFactory->release();
    }

    void findAudioModuleClass()
    {
        for (int32 index = 0; index < juceFactory->countClasses(); ++index)
        {
            PClassInfo info;

            if (juceFactory->getClassInfo (index, &info) == kResultOk
                && std::strncmp (info.category, kVstAudioEffectClass, PClassInfo::kCategorySize) == 0)
            {
                std::memcpy (audioModuleClass, info.cid, sizeof (TUID));
                hasAudioModuleClass = true;
                return;
            }
        }
    }

    std::atomic<uint32> refCount { 1 };
    IPluginFactory* juceFactory;
    IPluginFactory3* juceFactory3 = nullptr;
    TUID audioModuleClass {};
    bool hasAudioModuleClass = false;
};
#pragma GCC diagnostic pop
} // namespace
} // namespace solvane::vst3

extern "C" SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
    auto* factory = SOLVANE_JUCE_VST3_FACTORY();
    return factory != nullptr ? new solvane::vst3::PluginFactory (factory) : nullptr;
}
