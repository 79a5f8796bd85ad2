#pragma once

// A SOLVANE.clap instance inside the fuzz program (the wrapper's sources are compiled in),
// created through clap_entry for a host that offers no extensions.
#include "clap/ClapAbi.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace solvane::fuzz
{
class ClapFuzzHost
{
public:
    ClapFuzzHost();
    ~ClapFuzzHost();

    const clap_plugin_t& plugin() const { return *instance; }
    const clap_plugin_params_t& params() const { return *paramsExtension; }

    // The state extension, the load reading the data in chunks of the given sizes in turn
    // (a host may hand over any number of bytes per read).
    bool load (const juce::MemoryBlock& data, const juce::Array<int>& chunkSizes);
    std::optional<juce::MemoryBlock> save();

    // Every parameter's value finite and inside the range its info gives.
    void requireParametersInRange() const;

private:
    clap_host_t host {};
    const clap_plugin_t* instance = nullptr;
    const clap_plugin_params_t* paramsExtension = nullptr;
    const clap_plugin_state_t* stateExtension = nullptr;
};
} // namespace solvane::fuzz
