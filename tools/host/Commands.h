#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

namespace solvane::host
{
// The test host's commands. Each prints its report to `out` and returns the exit code;
// a failure is one line "solvane-host: <reason>" on `err` and a non-zero code.
int runCommand (const juce::StringArray& arguments, std::ostream& out, std::ostream& err);

// The usage text.
juce::String usage();
} // namespace solvane::host
