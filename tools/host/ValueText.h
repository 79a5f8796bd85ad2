#pragma once

#include <juce_core/juce_core.h>

namespace solvane::host
{
// Whether text given to --set named the value it was read as. The plug-in reads typed text
// loosely (a number picks the nearest step) and a VST3 cannot refuse text at all, so the
// test host holds scripts to the texts the plug-in shows: a stepped value's text must be
// the text shown for the value it gave, a continuous value's text must at least start as
// a number. A typing error in a script then fails instead of setting another value.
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

// A number for a continuous parameter must lie within the range the texts of its two ends
// show ("-10.0 dB" and "+10.0 dB"): the plug-in would take -99 as -10 dB without a word, and
// a script with a typing error would set another value. The line that tells what was wrong,
// or nothing when the number lies inside the range.
inline juce::String outsideRange (const juce::String& id, const juce::String& typed, const juce::String& lowest,
                                  const juce::String& highest)
{
    const auto number = typed.trim().getDoubleValue();
    const auto low = lowest.trim().getDoubleValue(), high = highest.trim().getDoubleValue();

    if (number >= juce::jmin (low, high) && number <= juce::jmax (low, high))
        return {};

    return id + " takes " + lowest.trim() + " to " + highest.trim() + ", not " + typed.trim();
}
} // namespace solvane::host
