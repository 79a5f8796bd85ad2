/*
 * Moves a state block across the host's CLAP streams. writeAll keeps calling the host's write
 * until every byte has gone, and readAll collects chunks until a zero-length read. Both treat a
 * negative count, or one larger than what was offered, as failure. Each loop is bounded: writes by
 * a count of empty calls, reads by a total size cap.
 */
#include "StateStreams.h"

namespace solvane::clap
{
namespace
{
// Far beyond any real state (a few kilobytes); stops a broken host stream from making us
// read without end.
constexpr size_t maximumStateBytes = 16u * 1024u * 1024u;
constexpr size_t readChunk = 4096;
// The number of zero-byte writes in a row tolerated before giving up; any write that takes bytes
// resets the count to zero.
constexpr int maximumStalledWrites = 1000;
} // namespace

bool writeAll (const clap_ostream_t* stream, const juce::MemoryBlock& data)
{
    if (stream == nullptr || stream->write == nullptr)
        return false;

    const auto* bytes = static_cast<const char*> (data.getData());
    size_t written = 0;
    int stalled = 0;

    while (written < data.getSize())
    {
        const auto result = stream->write (stream, bytes + written, (uint64_t) (data.getSize() - written));

        if (result < 0 || (uint64_t) result > data.getSize() - written)
            return false;

        if (result == 0)
        {
            if (++stalled > maximumStalledWrites)
                return false;

            continue;
        }

        stalled = 0;
        written += (size_t) result;
    }

    return true;
}

std::optional<juce::MemoryBlock> readAll (const clap_istream_t* stream)
{
    if (stream == nullptr || stream->read == nullptr)
        return std::nullopt;

    juce::MemoryOutputStream collected;
    char chunk[readChunk];

    for (;;)
    {
        const auto result = stream->read (stream, chunk, sizeof (chunk));

        if (result < 0 || (uint64_t) result > sizeof (chunk))
            return std::nullopt;

        if (result == 0)
            break;

        collected.write (chunk, (size_t) result);

        // The check runs after each chunk, so collection stops within one chunk past the cap
        // rather than reading the stream to its end.
        if (collected.getDataSize() > maximumStateBytes)
            return std::nullopt;
    }

    return collected.getMemoryBlock();
}
} // namespace solvane::clap
