// SOLVANE.vst3's entry point: JUCE's plug-in factory, with each audio component it makes
// handed to the host inside an ArrangedChannelsComponent and each edit controller inside an
// EditControllerWrapper. JUCE's own entry point is compiled under another name (see
// CMakeLists.txt).
#include "ArrangedChannelsComponent.h"
#include "EditControllerWrapper.h"
#include "WrapperRefCount.h"

#include <cstdint>
#include <cstring>
#include <optional>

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
        return juceFactory3 != nullptr ? juceFactory3->setHostContext (context) : kNotImplemented;
    }

    tresult PLUGIN_API createInstance (FIDString cid, FIDString iid, void** obj) override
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

private:
    friend class WrapperRefCount<PluginFactory>;

    ~PluginFactory()
    {
        if (juceFactory3 != nullptr)
            juceFactory3->release();

        juceFactory->release();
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
