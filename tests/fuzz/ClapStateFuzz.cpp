// The CLAP state stream through the wrapper's state extension, read in whatever chunk
// sizes the input's first bytes choose. An accepted stream leaves every parameter finite
// and inside the range the host was given, and save, load and save gives the same bytes.
#include "ClapFuzzHost.h"
#include "FuzzSupport.h"


using namespace solvane::fuzz;

namespace
{
// The first byte says how many of the following bytes are chunk sizes (at most 8); the
// rest is the stream.
std::pair<juce::Array<int>, juce::MemoryBlock> split (const uint8_t* data, size_t size)
{
    juce::Array<int> chunks;

    if (size == 0)
        return { chunks, {} };

    const auto count = std::min ((size_t) (data[0] % 9), size - 1);

    for (size_t i = 0; i < count; ++i)
        chunks.add (1 + data[1 + i] * 37);

    return { chunks, juce::MemoryBlock (data + 1 + count, size - 1 - count) };
}

void writeSeeds()
{
    ClapFuzzHost host;
    const auto state = host.save();
    require (state.has_value(), "the plug-in saves no state");

    for (const auto chunkCount : { 0, 2 })
    {
        juce::MemoryBlock seed;
        seed.append ("\0\x01\x10", (size_t) 1 + (size_t) chunkCount);
        seed[0] = (char) chunkCount;
        seed.append (state->getData(), state->getSize());
        writeSeed (seed);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialiseOnce();
    writeSeedsIfAsked (writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto [chunks, stream] = split (data, size);

    // One instance for the run, as a host keeps one while it loads state after state.
    static auto* host = new ClapFuzzHost();

    if (host->load (stream, chunks))
    {
        host->requireParametersInRange();

        const auto saved = host->save();
        require (saved.has_value(), "an accepted state cannot be saved");
        require (host->load (*saved, {}), "a saved state is refused");
        host->requireParametersInRange();
        require (host->save() == saved, "save, load and save again changed the state's bytes");
    }

    deliverMessages();
    return 0;
}
