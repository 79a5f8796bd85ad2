#include "ClapAbi.h"
#include "ClapPlugin.h"

#include <cstring>

namespace solvane::clap
{
namespace
{
const char* const features[] = {
    CLAP_PLUGIN_FEATURE_AUDIO_EFFECT,
    CLAP_PLUGIN_FEATURE_DISTORTION,
    CLAP_PLUGIN_FEATURE_EQUALIZER,
    CLAP_PLUGIN_FEATURE_STEREO,
    nullptr
};

const clap_plugin_descriptor_t descriptor {
    CLAP_VERSION_INIT,
    "com.tarndsp.solvane",
    "SOLVANE",
    "Tarn DSP",
    "",
    "",
    "",
    JucePlugin_VersionString,
    "Three-Voice Character Preamp",
    const_cast<const char**> (features)
};

uint32_t factoryPluginCount (const clap_plugin_factory_t*)
{
    return 1;
}

const clap_plugin_descriptor_t* factoryDescriptor (const clap_plugin_factory_t*, uint32_t index)
{
    return index == 0 ? &descriptor : nullptr;
}

// Only the instance record is made here: CLAP lets create run on any thread and forbids
// host calls in it, so JUCE and the processor are set up in the plug-in's init.
const clap_plugin_t* factoryCreate (const clap_plugin_factory_t*, const clap_host_t* host, const char* id)
{
    if (host == nullptr || id == nullptr || std::strcmp (id, descriptor.id) != 0
        || ! clap_version_is_compatible (host->clap_version))
        return nullptr;

    try
    {
        return (new ClapPlugin (host, &descriptor))->plugin();
    }
    catch (...)
    {
        return nullptr;
    }
}

const clap_plugin_factory_t factory { factoryPluginCount, factoryDescriptor, factoryCreate };

bool entryInit (const char* path)
{
    return path != nullptr;
}

void entryDeinit()
{
}

const void* entryGetFactory (const char* id)
{
    return id != nullptr && std::strcmp (id, CLAP_PLUGIN_FACTORY_ID) == 0 ? &factory : nullptr;
}
} // namespace
} // namespace solvane::clap

extern "C" CLAP_EXPORT const clap_plugin_entry_t clap_entry {
    CLAP_VERSION_INIT,
    solvane::clap::entryInit,
    solvane::clap::entryDeinit,
    solvane::clap::entryGetFactory
};
