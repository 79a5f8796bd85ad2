#pragma once

#include <juce_core/juce_core.h>

namespace solvane::clap
{
// Whether text typed for a parameter named the value it was read as. JUCE reads text it
// does not know as the first choice or as zero, so a typing error would silently become
// another setting: a stepped value's text must be the text shown for the value it gave,
// a continuous value's text must at least start as a number.
inline bool valueTextAccepted (const juce::String& typed, const juce::String& shown, bool continuous)
{
    const auto trimmed = typed.trim();

    if (trimmed.isEmpty())
        return false;

    if (trimmed.equalsIgnoreCase (shown.trim()))
        return true;

    if (! continuous)
        return false;

    const auto first = trimmed[0];
    return juce::CharacterFunctions::isDigit (first) || first == '-' || first == '+' || first == '.';
}
} // namespace solvane::clap
