#pragma once

#include "Vst3Sdk.h"

#include <chrono>

namespace solvane::vst3
{
// What the wrappers do for particular hosts, in one place. Everything else treats every host
// alike.
namespace hostQuirks
{
// Whether the host that gives this context prints a parameter's unit after its value text:
// Carla does, whether it names itself (2.6) or hosts through JUCE from a program of another
// name (2.5); false for any other host.
bool printsUnitAfterValueText (Steinberg::FUnknown* hostContext);

// Whether Carla's engine runs in this process: one of its libraries (libcarla_standalone2,
// libcarla_native-plugin, libcarla_host-plugin...) is loaded, or the program is one of its own
// (carla-bridge-native...). Carla 2.5 hosts a VST3 through JUCE, whose host context names the
// program's file ("python3.11" for Carla's launcher), not Carla.
bool carlaRunsInThisProcess();

// Carla accepts a view's request for a new size by resizing its own window only, and settles
// its windows within a few of its 30 ms idle rounds: a view the host has not sized that long
// after it accepted takes the size itself.
constexpr int hostSizingGraceMs = 250;

// For about a second after that, Carla hands the view sizes its own window had before.
constexpr auto windowEchoTime = std::chrono::seconds (1);
} // namespace hostQuirks
} // namespace solvane::vst3
