#pragma once

#include "ValueText.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace solvane::host
{
// One loaded deliverable, whichever its format, driven as a host drives it: parameters
// set before preparing are in place when processing starts, later ones arrive with the
// next block; state goes in before activation.
class HostedPlugin
{
public:
    struct Parameter
    {
        juce::String id;        // the product's text ID ("gain")
        juce::String hostId;    // what the format calls it (VST3 or CLAP number)
        juce::String name;
        juce::String defaultText;
    };

    virtual ~HostedPlugin() = default;

    virtual juce::String format() const = 0;
    virtual juce::String name() const = 0;
    virtual juce::String vendor() const = 0;
    virtual juce::String version() const = 0;
    virtual juce::String buses() const = 0;

    // The product's parameters the plug-in exposes, in host order.
    virtual std::vector<Parameter> parameters() = 0;
    virtual std::optional<juce::String> currentText (const juce::String& id) = 0;

    // Text as the plug-in shows it, or a number for a continuous parameter. False with a
    // reason when refused.
    virtual bool setParameter (const juce::String& id, const juce::String& value, juce::String& error) = 0;

    // The plug-in's main input takes `inputChannels` (1: a mono source, as on a DAW's mono
    // track; 2: stereo), its output two; process() reads the input from the buffer's first
    // channels.
    virtual bool prepare (double sampleRate, int blockSize, int inputChannels) = 0;
    bool prepare (double sampleRate, int blockSize) { return prepare (sampleRate, blockSize, 2); }
    virtual int latency() = 0;
    // One block in place; `midi` holds short MIDI messages at sample positions inside it.
    virtual bool process (juce::AudioBuffer<float>& stereoBuffer, const juce::MidiBuffer& midi) = 0;
    bool process (juce::AudioBuffer<float>& stereoBuffer) { return process (stereoBuffer, {}); }
    virtual void release() = 0;

    virtual std::optional<juce::MemoryBlock> getState() = 0;
    virtual bool setState (const juce::MemoryBlock& state) = 0;

    // The state as the plug-in itself writes it (for SOLVANE.vst3 the component's part of
    // a VST3 host's state, for SOLVANE.clap the stream), and any bytes handed to it as
    // such. For VST3 the host cannot tell whether the plug-in took them.
    virtual std::optional<juce::MemoryBlock> getPluginState() = 0;
    virtual bool setPluginState (const juce::MemoryBlock& state) = 0;

    // A parameter's value as the host sees it, scaled to 0..1 over the format's own range
    // (VST3: normalised; CLAP: plain from minimum to maximum), and a host setting it so.
    virtual std::optional<double> hostValue (const juce::String& id) = 0;
    virtual bool setHostValue (const juce::String& id, double value) = 0;

    // The values a stepped parameter takes on that scale; 0 for a continuous one.
    virtual int hostSteps (const juce::String& id) = 0;

    // The editor embedded in the given top-level window's content; returns its size.
    // `viewMade`, when set, runs after the plug-in has made its view and before the view goes
    // into the window, as a host's message loop may run in between.
    virtual std::optional<juce::Rectangle<int>> openEditor (juce::Component& parent,
                                                            const std::function<void()>& viewMade = {}) = 0;
    virtual void closeEditor() = 0;

    // Asks the open editor to draw at a scale, as a host on a high-density display does;
    // false when the format or plug-in does not take the host's scale.
    virtual bool setEditorScale (float scale) { juce::ignoreUnused (scale); return false; }

    // The host resizes the open editor's window, as a user dragging the host's window frame:
    // the plug-in adjusts the size to its rules and takes it; the window follows. Gives
    // the size the editor took.
    virtual std::optional<juce::Rectangle<int>> resizeEditor (juce::Component& parent, int width, int height) = 0;

    // Timers and file descriptors the plug-in has registered with the host, for formats
    // where the host keeps them (CLAP).
    virtual std::optional<std::pair<int, int>> hostTimersAndDescriptors() { return std::nullopt; }

    // Lets the plug-in's own timers and descriptors run.
    virtual void pump (int milliseconds);
};

// Processes `audio` (stereo) in place, `block` samples at a time, as a host's offline
// render does, with the MIDI events of `midi` (positions in samples from the start) in the
// blocks they fall into. `beforeBlock`, when set, is told each block's first sample and
// length before the block, so that parameters it sets go with that block. After a block
// that carried MIDI the message loop runs for a moment, as a host's message thread would
// during playback. False as soon as the plug-in refuses a block.
bool processInBlocks (HostedPlugin& plugin, juce::AudioBuffer<float>& audio, int block, const juce::MidiBuffer& midi = {},
                      const std::function<void (int start, int length)>& beforeBlock = {});

// Opens a .vst3 bundle or a .clap file. Null with the reason in `error` otherwise.
std::unique_ptr<HostedPlugin> openPlugin (const juce::File& file, juce::String& error);

std::unique_ptr<HostedPlugin> openVst3 (const juce::File& file, juce::String& error);
std::unique_ptr<HostedPlugin> openClap (const juce::File& file, juce::String& error);
} // namespace solvane::host
