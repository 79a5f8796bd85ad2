// SOLVANE.vst3's factory as Carla 2.6 uses it: the module opened once, a factory asked for
// per plug-in, each given a host application object of that plug-in's own, which goes with
// the plug-in (its reference count keeps nothing alive), and plug-ins removed newest first.
#include "Vst3Instance.h"

#include <dlfcn.h>

#include <array>
#include <atomic>
#include <optional>
#include <string>

namespace
{
using namespace Steinberg;
using namespace solvane::test::vst3;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// A host's application object for one plug-in, its host context for the factory and the
// instance. Counts any call that reaches it after its plug-in was removed; its memory stays
// for the test's life so that such a call is counted rather than made on freed memory.
class PluginHostApplication final : public Vst::IHostApplication
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        touched();

        if (FUnknownPrivate::iidEqual (iid, FUnknown::iid) || FUnknownPrivate::iidEqual (iid, Vst::IHostApplication::iid))
        {
            *obj = static_cast<Vst::IHostApplication*> (this);
            return kResultOk;
        }

        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override
    {
        touched();
        return 1;
    }

    uint32 PLUGIN_API release() override
    {
        touched();
        return 1;
    }

    tresult PLUGIN_API getName (Vst::String128 name) override
    {
        touched();
        std::copy (hostName.begin(), hostName.end(), name);
        name[hostName.size()] = 0;
        return kResultOk;
    }

    std::u16string hostName = u"Carla";

    tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
    {
        touched();
        *obj = nullptr;
        return kNotImplemented;
    }

    void freed() { gone = true; }

    std::atomic<int> callsAfterFree { 0 };

private:
    void touched()
    {
        if (gone)
            callsAfterFree.fetch_add (1);
    }

    std::atomic<bool> gone { false };
};
#pragma GCC diagnostic pop

// One plug-in as Carla holds it: a factory of its own, given the plug-in's host application,
// and the instance made through it and initialised with that host application.
class HostedPlugin
{
public:
    HostedPlugin (const Vst3Module& module, PluginHostApplication& hostToUse)
        : host (hostToUse), factory (module.newFactory()), factory3 (query<IPluginFactory3> (factory.get()))
    {
        if (factory3 != nullptr)
            factory3->setHostContext (&host);
    }

    // Carla's removal: the instance released, then the factory, then the host's object for
    // the plug-in deleted with the plug-in.
    ~HostedPlugin()
    {
        insert.reset();
        factory3.reset();
        factory.reset();
        host.freed();
    }

    bool makeInstance()
    {
        insert.emplace (factory.get(), &host);
        return insert->ready;
    }

    PluginHostApplication& host;
    Ref<IPluginFactory> factory;
    Ref<IPluginFactory3> factory3;
    std::optional<TrackInsert> insert;
};

class Vst3FactoryHostContexts : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (module.factory, nullptr);

        // Only the plug-ins' factories keep JUCE's shared one alive, as in Carla.
        module.factory.reset();
    }

    std::unique_ptr<HostedPlugin> add (PluginHostApplication& host)
    {
        auto plugin = std::make_unique<HostedPlugin> (module, host);
        EXPECT_NE (plugin->factory3, nullptr);
        EXPECT_TRUE (plugin->makeInstance());
        return plugin;
    }

    void expectNoCallsAfterFree()
    {
        for (size_t index = 0; index < hosts.size(); ++index)
            EXPECT_EQ (hosts[index].callsAfterFree.load(), 0) << "plug-in " << index + 1 << "'s host was called after the plug-in was removed";
    }

    // Outlive the module, so that even a call at its unloading is counted.
    std::array<PluginHostApplication, 3> hosts;
    Vst3Module module;
};

// File > Quit (or Remove All) with two plug-ins, the second removed first: its host context
// was the last one given to JUCE's shared factory, which the first plug-in's removal then
// destroyed, releasing that context after it was gone.
TEST_F (Vst3FactoryHostContexts, QuittingWithTwoPluginsCallsNoRemovedPluginsHost)
{
    auto first = add (hosts[0]);
    auto second = add (hosts[1]);

    second.reset();
    first.reset();
    expectNoCallsAfterFree();
}

// The second plug-in removed and another one added: giving the new factory its host context
// released the removed plug-in's one, and quitting then released the new one's.
TEST_F (Vst3FactoryHostContexts, APluginAddedAfterOneWasRemovedCallsNoRemovedPluginsHost)
{
    auto first = add (hosts[0]);
    auto second = add (hosts[1]);
    second.reset();

    auto third = add (hosts[2]);
    third.reset();
    first.reset();
    expectNoCallsAfterFree();
}

// An instance made through the first plug-in's factory, after the second plug-in gave its own
// factory its host context, is made with the first plug-in's host: with the second plug-in
// removed before that instance is initialised, initialising it lets go of no host that is
// gone.
TEST_F (Vst3FactoryHostContexts, AnInstanceIsMadeWithTheHostOfTheFactoryThatMadeIt)
{
    auto first = std::make_unique<HostedPlugin> (module, hosts[0]);
    auto second = add (hosts[1]);

    auto component = query<Vst::IComponent> (create (first->factory.get(), kVstAudioEffectClass, Vst::IComponent::iid).get());
    auto controller = query<Vst::IEditController> (create (first->factory.get(), kVstComponentControllerClass, Vst::IEditController::iid).get());
    ASSERT_NE (component, nullptr);
    ASSERT_NE (controller, nullptr);
    second.reset();

    EXPECT_EQ (component->initialize (&first->host), kResultOk);
    EXPECT_EQ (controller->initialize (&first->host), kResultOk);
    controller->terminate();
    component->terminate();
    controller.reset();
    component.reset();
    first.reset();
    expectNoCallsAfterFree();
}

// Carla prints a parameter's unit after its value text, which already ends in the unit: its
// list showed "0.0 dB dB". For Carla the unit is left out of the parameter's info; another
// host (Ardour reads "dB" and "Hz" into its own description) still gets it. The value text is
// the same for all. Carla 2.6 names itself; Carla 2.5 hosts a VST3 through JUCE, whose host
// context names the program (Python, for Carla's launcher), in a process that runs Carla's
// engine library.
TEST_F (Vst3FactoryHostContexts, TheUnitIsLeftOutOnlyForAHostThatPrintsItAfterTheValueText)
{
    struct Case
    {
        std::u16string hostName;
        bool carlasEngineLoaded;
        juce::String unit;
    };

    const Case cases[] = { { u"Carla", false, "" }, { u"python3.11", true, "" }, { u"Ardour", false, "dB" } };
    static_assert (std::size (cases) <= std::tuple_size_v<decltype (hosts)>);

    for (size_t index = 0; index < std::size (cases); ++index)
    {
        const auto& [hostName, carlasEngineLoaded, unit] = cases[index];
        void* engine = carlasEngineLoaded ? dlopen (SOLVANE_CARLA_STAND_IN_PATH, RTLD_NOW | RTLD_LOCAL) : nullptr;
        ASSERT_EQ (engine != nullptr, carlasEngineLoaded) << dlerror();

        hosts[index].hostName = hostName;
        auto plugin = add (hosts[index]);
        ASSERT_TRUE (plugin->insert->ready);
        auto& controller = plugin->insert->getController();
        const auto trim = parameterTitled (controller, "Trim");

        for (int32 i = 0; i < controller.getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};

            if (controller.getParameterInfo (i, info) != kResultOk || info.id != trim)
                continue;

            const auto toString = [] (const char16* text)
            { return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text))); };
            Vst::String128 valueText {};
            ASSERT_EQ (controller.getParamStringByValue (trim, info.defaultNormalizedValue, valueText), kResultOk);
            EXPECT_EQ (toString (info.units), unit) << toString (hostName.c_str());
            EXPECT_EQ (toString (valueText), "0.0 dB") << toString (hostName.c_str());
        }

        plugin.reset();

        if (engine != nullptr)
            dlclose (engine);
    }

    expectNoCallsAfterFree();
}
} // namespace
