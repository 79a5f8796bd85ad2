#pragma once

namespace solvane::vst3
{
// Whether Carla's engine runs in this process: one of its libraries (libcarla_standalone2,
// libcarla_native-plugin, libcarla_host-plugin...) is loaded, or the program is one of its own
// (carla-bridge-native...). Carla 2.5 hosts a VST3 through JUCE, whose host context names the
// program's file ("python3.11" for Carla's launcher), not Carla.
bool carlaRunsInThisProcess();
} // namespace solvane::vst3
