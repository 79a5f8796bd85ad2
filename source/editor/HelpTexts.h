#pragma once

#include <juce_core/juce_core.h>

namespace vandrel::ui
{
// One help line: the upper-case label, " · " and the explanation. A null label or text
// counts as empty.
juce::String joinHelpText (const char* label, const char* text);

// The help line of a parameter, by its ID (exact case); empty for an unknown ID.
juce::String controlHelpText (const juce::String& parameterId);
} // namespace vandrel::ui
