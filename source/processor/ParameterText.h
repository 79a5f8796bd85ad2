#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <optional>

// How parameter values read as text and how typed text becomes a value.
namespace solvane
{
// Nearest integer, halves to even (0.25 x 10 shows as 0.2, 0.75 x 10 as 0.8).
long long roundHalfEven (double value);

// Exact text of n / 10^decimals: "-0.3", "+1.5", "100"; zero never carries a sign.
juce::String formatFixed (long long n, int decimals, bool plusWanted);

// Wraps a formatter as a float attribute's string-from-value function; the maximum
// length JUCE passes is ignored.
std::function<juce::String (float, int)> text (std::function<juce::String (float)> format);

// The value-from-string function of every float parameter's attributes: the text's leading
// number, 0 when there is none or when it is not finite. The parameters themselves read
// typed text through `valueForText`, which leaves a text without a number unread.
std::function<float (const juce::String&)> number();

// The choice a typed text names: the text of a choice in any letter case, with or without
// blanks ("20 db", "20dB"), or a number, which picks the choice whose number is nearest
// ("40" gives 40 dB, "1.6k" and "1600" give 1.6 kHz). Empty when it names none.
std::optional<int> choiceForText (const juce::StringArray& choices, const juce::String& typed);

// The normalised value a typed text names for one of the parameters; empty when it names
// none, and then the parameter is left as it is. The value box and both deliverables
// read typed text through here, so they agree.
std::optional<float> valueForText (const juce::RangedAudioParameter& parameter, const juce::String& typed);

juce::AudioParameterFloatAttributes signedOne (const juce::String& unit);
juce::AudioParameterFloatAttributes plainOne();
juce::AudioParameterFloatAttributes percentAttr();

// "Off" for 0 Hz, "80 Hz" below 1 kHz, "1.6 kHz" / "12 kHz" from 1 kHz.
juce::String frequencyText (float hz);

juce::StringArray gainChoiceNames();
juce::StringArray hpfChoiceNames();
juce::StringArray lowFreqChoiceNames();
juce::StringArray midFreqChoiceNames();
juce::StringArray highFreqChoiceNames();
} // namespace solvane
