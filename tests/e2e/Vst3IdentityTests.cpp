// SOLVANE.vst3's objects keep one identity, as the VST3 rules require: whichever of an
// object's interfaces a host asks, it reaches the same FUnknown and the same interfaces. A
// host that asked the component's connection point for its audio processor reached JUCE's own
// processor, past the wrapper that keeps re-activation apart from processing.
#include "Vst3Instance.h"

#include <map>
#include <string>

namespace
{
using namespace Steinberg;
using namespace solvane::test::vst3;

struct NamedInterface
{
    const char* name;
    const FUID& iid;
};

// Every public interface JUCE's component, controller and view offer between them. The ids
// are other files' statics, so the list is made when a test first asks for it.
const std::vector<NamedInterface>& publicInterfaces()
{
    static const std::vector<NamedInterface> interfaces {
        { "FUnknown", FUnknown::iid },
        { "IPluginBase", IPluginBase::iid },
        { "IComponent", Vst::IComponent::iid },
        { "IAudioProcessor", Vst::IAudioProcessor::iid },
        { "IProcessContextRequirements", Vst::IProcessContextRequirements::iid },
        { "IUnitInfo", Vst::IUnitInfo::iid },
        { "IConnectionPoint", Vst::IConnectionPoint::iid },
        { "IEditController", Vst::IEditController::iid },
        { "IEditController2", Vst::IEditController2::iid },
        { "IMidiMapping", Vst::IMidiMapping::iid },
        { "IInfoListener", Vst::ChannelContext::IInfoListener::iid },
        { "IDependent", IDependent::iid },
        { "IPlugView", IPlugView::iid },
        { "IPlugViewContentScaleSupport", IPlugViewContentScaleSupport::iid },
    };

    return interfaces;
}

void* queried (FUnknown* from, const FUID& iid)
{
    void* found = nullptr;

    if (from->queryInterface (iid, &found) != kResultOk)
        return nullptr;

    static_cast<FUnknown*> (found)->release();
    return found;
}

// Asks `object` for every public interface, then each interface it answered for all of them
// again: each answer must be the object's own.
void expectOneIdentity (FUnknown* object, const std::vector<std::string>& required)
{
    std::map<std::string, void*> answered;

    for (const auto& wanted : publicInterfaces())
        if (auto* found = queried (object, wanted.iid))
            answered[wanted.name] = found;

    for (const auto& name : required)
        EXPECT_EQ (answered.count (name), 1u) << "does not answer " << name;

    for (const auto& [fromName, from] : answered)
    {
        for (const auto& wanted : publicInterfaces())
        {
            const auto expected = answered.count (wanted.name) != 0 ? answered[wanted.name] : nullptr;
            EXPECT_EQ (queried (static_cast<FUnknown*> (from), wanted.iid), expected)
                << wanted.name << " asked from " << fromName;
        }
    }
}

TEST (Vst3Identity, EveryInterfaceOfTheComponentControllerAndViewAnswersForOneObject)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);
    TrackInsert insert (module);
    ASSERT_TRUE (insert.ready);

    {
        SCOPED_TRACE ("component");
        expectOneIdentity (&insert.getComponent(),
                           { "FUnknown", "IPluginBase", "IComponent", "IAudioProcessor", "IUnitInfo", "IConnectionPoint" });
    }

    {
        SCOPED_TRACE ("controller");
        expectOneIdentity (&insert.getController(),
                           { "FUnknown", "IPluginBase", "IEditController", "IEditController2", "IMidiMapping", "IUnitInfo",
                             "IConnectionPoint" });
    }

    // A view made through the controller as any of its interfaces is the same kind of view.
    auto controller2 = query<Vst::IEditController2> (&insert.getController());
    ASSERT_NE (controller2, nullptr);
    auto controller = query<Vst::IEditController> (controller2.get());
    Ref<IPlugView> view (controller->createView (Vst::ViewType::kEditor));
    ASSERT_NE (view, nullptr);

    {
        SCOPED_TRACE ("view");
        expectOneIdentity (view.get(), { "FUnknown", "IPlugView", "IPlugViewContentScaleSupport" });
    }
}
} // namespace
