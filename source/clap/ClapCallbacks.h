#pragma once

#include "ClapAbi.h"

namespace solvane::clap
{
// The C function tables CLAP hosts call through; each entry forwards to ClapPlugin.
void fillPluginCallbacks (clap_plugin_t& plugin) noexcept;
const void* extensionFor (const char* id) noexcept;
} // namespace solvane::clap
