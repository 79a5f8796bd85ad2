#pragma once

// What every fuzz target shares: JUCE and a temporary HOME for the whole run, the seed
// corpus written by the code itself, and the checks that hold after an accepted input.
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace solvane::fuzz
{
// A temporary HOME and JUCE's GUI and message manager, once per process; the calling
// thread is JUCE's message thread. They live until the process ends.
void initialiseOnce();

// Delivers the messages that are waiting (change messages, async updates), so that they do
// not pile up over millions of inputs.
void deliverMessages();

// When SOLVANE_FUZZ_WRITE_SEEDS names a folder, hands it to `write` (which saves seeds with
// writeSeed) and ends the process; otherwise does nothing.
void writeSeedsIfAsked (const std::function<void()>& write);
void writeSeed (const juce::MemoryBlock& data);
void writeSeed (const juce::String& text);

// Stops the run with the message when the condition is false. libFuzzer keeps the input.
void require (bool condition, const char* what);

// Every parameter of the processor finite and inside its range, in normalised and in plain
// units.
void requireParametersInRange (juce::AudioProcessor& processor);

// The fuzz input as text when it is well-formed UTF-8 (up to its first zero byte), as our
// readers of outside text take it; JUCE's own conversion must never see other bytes.
std::optional<juce::String> textOf (const uint8_t* data, size_t size);
} // namespace solvane::fuzz
