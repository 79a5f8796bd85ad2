#pragma once

#include "GuiSession.h"

namespace solvane::host
{
// The lines `gui --idle-cpu` prints: the CPU and the wake-ups an open window adds to audio
// alone, from a measurement without the window and one with it, each over that many
// milliseconds. Every figure printed is a share or a count that was measured; a difference
// that came out below zero (the rest of a loaded machine took the process's time in the first
// measurement) is told as swamped, not printed.
juce::StringArray idleReport (const GuiSession::CpuShare& withoutWindow, const GuiSession::CpuShare& withWindow,
                              int milliseconds);
} // namespace solvane::host
