#pragma once

#include <juce_core/juce_core.h>

namespace vandrel
{
// A number read from text the way JUCE reads one (leading spaces, a sign, "nan", "inf",
// digits with one decimal point, an exponent), but without its reader's integer exponent,
// which overflows on an exponent of ten digits: any exponent reads, a huge one as
// infinity or zero. Independent of the locale.
struct NumberText
{
    double value = 0.0;

    // The whole text (trailing spaces aside) was the number.
    bool complete = false;

    // Complete, finite digits and an exponent short enough for any reader (JUCE's
    // included) to read the same value without overflowing.
    bool plain = false;

    // Characters the number took, leading spaces included: where the rest of the text
    // (a unit, say) begins. 0 when the text starts with no number.
    int length = 0;
};

NumberText readNumberText (const juce::String& text);

// The value alone: 0 when the text starts with no number.
double readNumber (const juce::String& text);
} // namespace vandrel
