/*
 * Gives every hosted format its shared pieces. The first is a message-loop pump. The second is an
 * offline render that copies each slice of the stereo buffer out, feeds the plug-in the MIDI
 * falling in it, and copies the result back. The third is the choice of opener by the file's
 * extension.
 */
#include "HostedPlugin.h"

namespace solvane::host
{
void HostedPlugin::pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

namespace
{
// Longer than the plug-in's slowest message-thread timer, so what a block's MIDI set off on
// the audio thread has been taken up before the next block.
constexpr int midiCatchUpMs = 50;
} // namespace

bool processInBlocks (HostedPlugin& plugin, juce::AudioBuffer<float>& audio, int block, const juce::MidiBuffer& midi,
                      const std::function<void (int start, int length)>& beforeBlock)
{
    // Made once at the full block size. The last, shorter slice shrinks it with avoidReallocating
    // set, so no slice allocates.
    juce::AudioBuffer<float> chunk (2, block);
    juce::MidiBuffer chunkMidi;

    for (int offset = 0; offset < audio.getNumSamples(); offset += block)
    {
        // A 1000-sample buffer at block 512 gives slices of 512 and 488.
        const auto n = std::min (block, audio.getNumSamples() - offset);
        chunk.setSize (2, n, false, false, true);

        for (int channel = 0; channel < 2; ++channel)
            chunk.copyFrom (channel, 0, audio, channel, offset, n);

        chunkMidi.clear();
        // Events inside the slice move to positions counted from its start: an event at 700 lands
        // at 188 in the second slice.
        chunkMidi.addEvents (midi, offset, n, -offset);

        if (beforeBlock)
            beforeBlock (offset, n);

        // On a refusal the slices already done stay written back, and this slice and the rest are
        // left as they were.
        if (! plugin.process (chunk, chunkMidi))
            return false;

        if (! chunkMidi.isEmpty())
            plugin.pump (midiCatchUpMs);

        for (int channel = 0; channel < 2; ++channel)
            audio.copyFrom (channel, offset, chunk, channel, 0, n);
    }

    return true;
}

std::unique_ptr<HostedPlugin> openPlugin (const juce::File& file, juce::String& error)
{
    if (! file.exists())
    {
        error = "no such plug-in: " + file.getFullPathName();
        return {};
    }

    if (file.hasFileExtension (".vst3"))
        return openVst3 (file, error);

    if (file.hasFileExtension (".clap"))
        return openClap (file, error);

    error = "not a plug-in (expected a .vst3 bundle or a .clap file): " + file.getFullPathName();
    return {};
}
} // namespace solvane::host
