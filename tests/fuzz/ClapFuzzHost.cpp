/*
 * Hosts a CLAP instance for fuzzing with a minimal `clap_host_t` that offers no extensions and
 * ignores every request. The constructor initialises the plug-in entry once per process, creates
 * the factory's first plug-in, and fetches its params and state extensions. It fails through
 * `require` if any step fails. `load` feeds a memory block to the state extension through a reader
 * that serves bytes in the given chunk sizes in turn. `save` collects the stream into memory.
 * `requireParametersInRange` checks every parameter against its reported range. The destructor
 * destroys the instance.
 */
#include "ClapFuzzHost.h"

#include "FuzzSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Resolved at link time to the entry point of the plug-in built into this program.
extern "C" const clap_plugin_entry_t clap_entry;

namespace solvane::fuzz
{
namespace
{
struct Reader
{
    const juce::MemoryBlock& data;
    const juce::Array<int>& chunks;
    // Offset of the next unread byte in `data`.
    size_t position = 0;
    // Counts reads so that chunk sizes are used in turn.
    int call = 0;

    static int64_t read (const clap_istream_t* stream, void* buffer, uint64_t size)
    {
        auto& self = *static_cast<Reader*> (stream->ctx);
        // With no chunk sizes, each read gets all it asks for. Otherwise the sizes cycle: with
        // chunks {1, 38}, reads get 1, 38, 1, and so on.
        const auto wanted = self.chunks.isEmpty() ? (int) size : self.chunks[self.call++ % self.chunks.size()];
        // A wanted size of 0 or less still yields one byte, so the stream always advances. The
        // result is capped by the requested size and by the bytes left.
        const auto n = std::min ({ (size_t) std::max (1, wanted), (size_t) size, self.data.getSize() - self.position });
        // With no bytes left the read returns 0, which CLAP takes as end of stream.
        if (n == 0)
            return 0;

        std::memcpy (buffer, static_cast<const char*> (self.data.getData()) + self.position, n);
        self.position += n;
        return (int64_t) n;
    }
};

int64_t writeAll (const clap_ostream_t* stream, const void* buffer, uint64_t size)
{
    // Every byte is appended, so the plug-in never sees a short write.
    static_cast<juce::MemoryBlock*> (stream->ctx)->append (buffer, (size_t) size);
    return (int64_t) size;
}
} // namespace

ClapFuzzHost::ClapFuzzHost()
{
    host.clap_version = CLAP_VERSION_INIT;
    host.host_data = this;
    host.name = "fuzz";
    host.vendor = "";
    host.url = "";
    host.version = "1";
    // Returning null for every id means the plug-in sees a host without extensions.
    host.get_extension = [] (const clap_host_t*, const char*) -> const void* { return nullptr; };
    host.request_restart = [] (const clap_host_t*) {};
    host.request_process = [] (const clap_host_t*) {};
    host.request_callback = [] (const clap_host_t*) {};

    // The result is static, so `init` runs once per process even though several hosts may be
    // constructed.
    static const bool entered = clap_entry.init ("/fuzz/SOLVANE.clap");
    require (entered, "clap_entry.init failed");

    const auto* factory = static_cast<const clap_plugin_factory_t*> (clap_entry.get_factory (CLAP_PLUGIN_FACTORY_ID));
    require (factory != nullptr, "no plug-in factory");
    // Creates the plug-in of the factory's first descriptor.
    instance = factory->create_plugin (factory, &host, factory->get_plugin_descriptor (factory, 0)->id);
    // The `&&` short-circuits, so `init` is called only on a created instance.
    require (instance != nullptr && instance->init (instance), "the plug-in did not start");

    paramsExtension = static_cast<const clap_plugin_params_t*> (instance->get_extension (instance, CLAP_EXT_PARAMS));
    stateExtension = static_cast<const clap_plugin_state_t*> (instance->get_extension (instance, CLAP_EXT_STATE));
    require (paramsExtension != nullptr && stateExtension != nullptr, "the plug-in lacks params or state");
}

ClapFuzzHost::~ClapFuzzHost()
{
    instance->destroy (instance);
}

bool ClapFuzzHost::load (const juce::MemoryBlock& data, const juce::Array<int>& chunkSizes)
{
    // The reader keeps references only; `data` and `chunkSizes` outlive it because the load
    // completes within this call.
    Reader reader { data, chunkSizes };
    const clap_istream_t stream { &reader, Reader::read };
    return stateExtension->load (instance, &stream);
}

std::optional<juce::MemoryBlock> ClapFuzzHost::save()
{
    juce::MemoryBlock data;
    const clap_ostream_t stream { &data, writeAll };

    // A refused save is reported as no value rather than as a partial block.
    if (! stateExtension->save (instance, &stream))
        return std::nullopt;

    return data;
}

void ClapFuzzHost::requireParametersInRange() const
{
    const auto count = paramsExtension->count (instance);
    require (count > 0, "the plug-in shows no parameters");

    for (uint32_t i = 0; i < count; ++i)
    {
        clap_param_info_t info {};
        require (paramsExtension->get_info (instance, i, &info), "a parameter has no info");

        double value = 0.0;
        require (paramsExtension->get_value (instance, info.id, &value), "a parameter has no value");
        // `isfinite` is checked first, because comparisons with NaN are always false and a NaN
        // would otherwise pass unnoticed.
        require (std::isfinite (value) && value >= info.min_value && value <= info.max_value,
                 "a parameter's value is outside the range the host was given");
    }
}
} // namespace solvane::fuzz
