#pragma once

#include "ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace solvane::clap
{
// Writes the whole block, however few bytes the host takes per call. False on a write
// error or a host that stops taking bytes.
bool writeAll (const clap_ostream_t* stream, const juce::MemoryBlock& data);

// Reads until the end of the stream, in whatever chunk sizes the host delivers. Nothing
// on a read error or when the stream is larger than any state we could have written.
std::optional<juce::MemoryBlock> readAll (const clap_istream_t* stream);
} // namespace solvane::clap
