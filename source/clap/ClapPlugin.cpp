/*
 * Wraps one JUCE AudioProcessor as a CLAP plug-in instance. init builds the processor, a
 * ParameterBridge between its parameters and CLAP ids, an event loop and an editor host, and
 * activate prepares the processor for a sample rate and block size. process copies inputs onto
 * outputs, applies the host's input events in order, and splits the block at each parameter change
 * so renderSegment runs the processor in place on each slice. Changes the processor reports come
 * back through the listener callbacks into queueForHost and the outgoing queue, which process or
 * paramFlush drain to the host; latency and marked-parameter work waits for deliverMainThreadWork.
 */
#include "ClapPlugin.h"

#include "ClapCallbacks.h"
#include "StateStreams.h"
#include "compat/AudioCallbacks.h"
#include "processor/SolvaneProcessor.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

// The shared code's factory (source/processor/PluginEntry.cpp).
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace solvane::clap
{
namespace
{
// One entry of the audio-ports-config list: its CLAP config id, display name and main input and
// output channel counts.
struct PortConfig
{
    clap_id id;
    const char* name;
    int inputs;
    int outputs;
};

// The layouts the processor accepts, stereo first (the default).
constexpr std::array<PortConfig, 3> portConfigs { {
    { 0, "Stereo", 2, 2 },
    { 1, "Mono", 1, 1 },
    { 2, "Mono to Stereo", 1, 2 },
} };

// Only counts of 1 and 2 have a CLAP port type; any other count gives null.
const char* portType (int channels) noexcept
{
    return channels == 1 ? CLAP_PORT_MONO : channels == 2 ? CLAP_PORT_STEREO : nullptr;
}

// Any count other than 1 gives stereo.
juce::AudioChannelSet channelSet (int channels)
{
    return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
}

// Short MIDI messages only (at most three bytes); JUCE stores each with a 32-bit sample
// position and a 16-bit length in front.
constexpr int midiEventReserve = (int) (sizeof (std::int32_t) + sizeof (std::uint16_t)) + 3;
} // namespace

// Every processor slot starts unmapped (-1) until init fills the table, and plugin_data points
// back here so from() can recover the instance from the C record.
ClapPlugin::ClapPlugin (const clap_host_t* hostToUse, const clap_plugin_descriptor_t* descriptor)
    : host (hostToUse)
{
    bridgeIndexOfProcessorParameter.fill (-1);
    clapPlugin.desc = descriptor;
    clapPlugin.plugin_data = this;
    fillPluginCallbacks (clapPlugin);
}

// The editor goes first and the event loop is stopped before the listener is removed; the JUCE
// initialiser is released last, after the bridge and processor are destroyed.
ClapPlugin::~ClapPlugin()
{
    editorHost.reset();

    if (eventLoop != nullptr)
        eventLoop->stop();

    if (processor != nullptr)
        processor->removeListener (this);

    parameters.reset();
    processor.reset();
    eventLoop.reset();
    juceInitialiser.reset();
}

// Reads back the plugin_data pointer the constructor stored; a null record gives null.
ClapPlugin* ClapPlugin::from (const clap_plugin_t* plugin) noexcept
{
    return plugin != nullptr ? static_cast<ClapPlugin*> (plugin->plugin_data) : nullptr;
}

bool ClapPlugin::init()
{
    // A second init after success returns true without building anything again.
    if (processor != nullptr)
        return true;

    host.lookUp();
    juceInitialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    // JUCE must be initialised and this thread claimed as its message thread before the processor
    // is created.
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    processor.reset (createPluginFilter());
    auto* solvane = dynamic_cast<SolvaneProcessor*> (processor.get());

    // If the factory's processor is not a SolvaneProcessor, init fails with the processor kept but
    // no bridge, loop or editor.
    if (solvane == nullptr)
        return false;

    parameters = std::make_unique<ParameterBridge> (solvane->parameters, solvane->getBypassParameter());

    const auto& all = processor->getParameters();

    // Only the first 64 processor parameters are mapped; later ones stay -1, so queueForHost drops
    // their changes.
    for (int i = 0; i < all.size() && i < (int) bridgeIndexOfProcessorParameter.size(); ++i)
        bridgeIndexOfProcessorParameter[(size_t) i] = parameters->indexOf (all[i]);

    // The listener is added only after the table is filled, so its callbacks can look up bridge
    // indices.
    processor->addListener (this);

    eventLoop = std::make_unique<EventLoop> (host);
    eventLoop->start();
    editorHost = std::make_unique<EditorHost> (*processor, host);
    return true;
}

bool ClapPlugin::activate (double sampleRate, uint32_t, uint32_t maxFrames)
{
    // The negated comparison also rejects a NaN sample rate, and maxFrames must fit the int JUCE
    // takes; minFrames is ignored.
    if (processor == nullptr || active || ! (sampleRate > 0.0) || maxFrames == 0 || maxFrames > (uint32_t) INT32_MAX)
        return false;

    // Anything queued for the main thread from before activation is delivered now, before the
    // processor is prepared.
    deliverMainThreadWork();

    {
        // While this is true, handleLatencyChange ignores latency reports made during
        // prepareToPlay; the latency is read once afterwards instead.
        const juce::ScopedValueSetter<bool> preparing (activating, true);
        processor->setRateAndBufferSizeDetails (sampleRate, (int) maxFrames);
        processor->prepareToPlay (sampleRate, (int) maxFrames);
    }

    // The MIDI buffer gets its full capacity here, off the audio thread, so handleInputEvent can
    // add events up to midiBytes without growing it.
    midi.ensureSize (midiBytes);
    midi.clear();
    // A negative latency counts as 0. This is the value latency() reports while active, and
    // clearing restartRequested lets a later change ask for a restart again.
    activeLatency = (uint32_t) std::max (0, processor->getLatencySamples());
    restartRequested = false;
    active = true;
    return true;
}

void ClapPlugin::deactivate()
{
    // Does nothing unless active, so a second call or a call before activate releases nothing.
    if (! active)
        return;

    processor->releaseResources();
    active = false;
}

void ClapPlugin::onMainThread()
{
    if (eventLoop != nullptr)
        eventLoop->dispatchPending();

    deliverMainThreadWork();
}

void ClapPlugin::deliverMainThreadWork()
{
    // Raising echoSuppression makes audioProcessorParameterChanged drop the changes these
    // notifications cause on a non-audio thread, so they are not queued back to the host.
    if (parameters != nullptr)
    {
        ++echoSuppression;
        parameters->notifyMarked();
        --echoSuppression;
    }

    // exchange clears the note as it reads it, so each note leads to one handleLatencyChange.
    if (latencyChangedOffMainThread.exchange (false))
        handleLatencyChange();
}

bool ClapPlugin::startProcessing() noexcept SOLVANE_NONBLOCKING
{
    // Records this thread as the audio thread so later listener callbacks can tell where they run;
    // processing starts only when active.
    host.markAudioThread();
    return active;
}

void ClapPlugin::stopProcessing() noexcept SOLVANE_NONBLOCKING
{
}

void ClapPlugin::reset() noexcept SOLVANE_NONBLOCKING
{
    // Only an active instance has a prepared processor to reset; a host that asks earlier
    // (even before init) gets nothing done rather than a crash.
    if (active)
        processor->reset();
}

// The processor runs in place on the output buffers, so each output channel first gets its input:
// for mono in, stereo out, channel 0 is copied and channel 1 is zeroed. Only the first
// maximumChannels channels are touched, and an in-place buffer is left as it is.
void ClapPlugin::copyInputsToOutputs (const clap_process_t& process) noexcept
{
    const auto& out = process.audio_outputs[0];
    const auto* in = process.audio_inputs_count > 0 && process.audio_inputs != nullptr ? &process.audio_inputs[0] : nullptr;
    const auto channels = std::min<uint32_t> (out.channel_count, maximumChannels);

    for (uint32_t channel = 0; channel < channels; ++channel)
    {
        auto* destination = out.data32[channel];
        const float* source = nullptr;

        if (in != nullptr && in->data32 != nullptr && channel < in->channel_count)
            source = in->data32[channel];

        if (source == nullptr)
            std::fill (destination, destination + process.frames_count, 0.0f);
        else if (source != destination)
            std::copy (source, source + process.frames_count, destination);
    }
}

// Wraps the output channels from start without copying; start 128 and length 64 renders frames 128
// to 191. The MIDI is cleared afterwards so the next segment does not see it again.
void ClapPlugin::renderSegment (const clap_process_t& process, uint32_t start, uint32_t length) noexcept
{
    if (length == 0)
        return;

    const auto& out = process.audio_outputs[0];
    const auto channels = (int) std::min<uint32_t> (out.channel_count, maximumChannels);

    for (int channel = 0; channel < channels; ++channel)
        channelPointers[(size_t) channel] = out.data32[channel] + start;

    blockView.setDataToReferTo (channelPointers.data(), channels, (int) length);
    processor->processBlock (blockView, midi);
    midi.clear();
}

// Only core-space events are read, and each size check guards the reinterpret_cast that follows.
void ClapPlugin::handleInputEvent (const clap_event_header_t& header, uint32_t segmentStart) noexcept
{
    if (header.space_id != CLAP_CORE_EVENT_SPACE_ID)
        return;

    if (header.type == CLAP_EVENT_PARAM_VALUE && header.size >= sizeof (clap_event_param_value_t))
    {
        parameters->applyFromHost (reinterpret_cast<const clap_event_param_value_t&> (header));
        return;
    }

    if (header.type == CLAP_EVENT_MIDI && header.size >= sizeof (clap_event_midi_t))
    {
        // The buffer was sized in activate(); a flood beyond it is dropped, never grown.
        if (midi.data.size() + midiEventReserve > midiBytes)
            return;

        const auto& event = reinterpret_cast<const clap_event_midi_t&> (header);
        // MIDI times are moved to the current segment: with segmentStart 128, time 200 becomes 72,
        // and time 100 becomes 0.
        const auto position = (int) (header.time >= segmentStart ? header.time - segmentStart : 0);
        midi.addEvent (event.data, (int) sizeof (event.data), position);
    }
}

clap_process_status ClapPlugin::process (const clap_process_t& process) noexcept SOLVANE_NONBLOCKING
{
    const tarn::compat::AudioCallbacks::Scope audioCallback;
    host.markAudioThread();
    juce::ScopedNoDenormals noDenormals;

    if (! active)
        return CLAP_PROCESS_ERROR;

    // Rendering needs a main output whose channel pointers, up to maximumChannels, are all
    // non-null; without one, events are still applied but no audio is processed.
    auto hasAudio = process.audio_outputs_count > 0 && process.audio_outputs != nullptr
                 && process.audio_outputs[0].data32 != nullptr && process.audio_outputs[0].channel_count > 0;

    for (uint32_t channel = 0; hasAudio && channel < std::min<uint32_t> (process.audio_outputs[0].channel_count, maximumChannels); ++channel)
        hasAudio = process.audio_outputs[0].data32[channel] != nullptr;

    if (hasAudio)
        copyInputsToOutputs (process);

    const auto frames = process.frames_count;
    const auto* in = process.in_events;
    const auto count = in != nullptr && in->size != nullptr && in->get != nullptr ? in->size (in) : 0u;
    uint32_t segmentStart = 0;

    midi.clear();

    for (uint32_t i = 0; i < count; ++i)
    {
        const auto* header = in->get (in, i);

        if (header == nullptr)
            continue;

        // A parameter change splits the block, so automation lands where the host put it.
        if (hasAudio && header->space_id == CLAP_CORE_EVENT_SPACE_ID && header->type == CLAP_EVENT_PARAM_VALUE)
        {
            // Times past the block end are clamped. With 256 frames and changes at 100 and 100,
            // the first renders 0 to 99 and the second splits nothing, because its time equals
            // segmentStart.
            const auto time = std::min (header->time, frames);

            if (time > segmentStart)
            {
                renderSegment (process, segmentStart, time - segmentStart);
                segmentStart = time;
            }
        }

        handleInputEvent (*header, segmentStart);
    }

    // The last segment covers the rest; when every change sits at the block end the length is 0
    // and renderSegment returns at once.
    if (hasAudio)
        renderSegment (process, segmentStart, frames - segmentStart);

    // Events queued by the processor during this block go out with it.
    outgoing.drainInto (process.out_events);
    return CLAP_PROCESS_CONTINUE;
}

const void* ClapPlugin::extension (const char* id) const noexcept
{
    return extensionFor (id);
}

uint32_t ClapPlugin::paramCount() const noexcept
{
    // Before init there is no bridge, so the params queries report zero parameters and fail.
    return parameters != nullptr ? parameters->count() : 0;
}

bool ClapPlugin::paramInfo (uint32_t index, clap_param_info_t* info) const noexcept
{
    return parameters != nullptr && info != nullptr && parameters->info (index, *info);
}

bool ClapPlugin::paramValue (clap_id id, double* value) const noexcept
{
    return parameters != nullptr && value != nullptr && parameters->value (id, *value);
}

bool ClapPlugin::paramValueToText (clap_id id, double value, char* display, uint32_t size) const
{
    return parameters != nullptr && parameters->valueToText (id, value, display, size);
}

bool ClapPlugin::paramTextToValue (clap_id id, const char* display, double* value) const
{
    return parameters != nullptr && value != nullptr && parameters->textToValue (id, display, *value);
}

// Active instances are flushed on the audio thread. Inactive ones are flushed on the main thread,
// so deferred main-thread work can run straight after.
void ClapPlugin::paramFlush (const clap_input_events_t* in, const clap_output_events_t* out) noexcept
{
    if (parameters == nullptr)
        return;

    if (active)
    {
        flushWhileActive (in, out);
        return;
    }

    takeFlushedEvents (in, out);
    deliverMainThreadWork();
}

// An active instance is flushed on the audio thread, between blocks or instead of them.
void ClapPlugin::flushWhileActive (const clap_input_events_t* in, const clap_output_events_t* out) noexcept SOLVANE_NONBLOCKING
{
    const tarn::compat::AudioCallbacks::Scope audioCallback;
    host.markAudioThread();
    takeFlushedEvents (in, out);
}

void ClapPlugin::takeFlushedEvents (const clap_input_events_t* in, const clap_output_events_t* out) noexcept
{
    // A flush has no block, so every event is applied as if at frame 0.
    const auto count = in != nullptr && in->size != nullptr && in->get != nullptr ? in->size (in) : 0u;

    for (uint32_t i = 0; i < count; ++i)
        if (const auto* header = in->get (in, i))
            handleInputEvent (*header, 0);

    // Only MIDI learn reads MIDI, and it does so inside a block; a flush has none.
    midi.clear();
    outgoing.drainInto (out);
}

bool ClapPlugin::saveState (const clap_ostream_t* stream)
{
    if (processor == nullptr)
        return false;

    // Marked notifications go out before the state is read.
    deliverMainThreadWork();

    juce::MemoryBlock state;
    processor->getStateInformation (state);
    // An empty state counts as a failure.
    return state.getSize() > 0 && writeAll (stream, state);
}

bool ClapPlugin::loadState (const clap_istream_t* stream)
{
    auto* solvane = dynamic_cast<SolvaneProcessor*> (processor.get());

    if (solvane == nullptr)
        return false;

    const auto data = readAll (stream);

    // The size must fit the int that setState takes.
    if (! data.has_value() || data->getSize() > (size_t) std::numeric_limits<int>::max())
        return false;

    deliverMainThreadWork();

    // The host rereads every value below; echoing each one as automation would be wrong.
    ++echoSuppression;
    const auto accepted = solvane->platform.setState (data->getData(), (int) data->getSize());
    --echoSuppression;

    // The host is asked to reread values only when the state was accepted.
    if (accepted)
        host.rescanParamValues();

    return accepted;
}

// Only the first bus on each side is reported, as one port, or none when it is missing or
// disabled.
uint32_t ClapPlugin::audioPortCount (bool isInput) const noexcept
{
    if (processor == nullptr)
        return 0;

    const auto* bus = processor->getBus (isInput, 0);
    return bus != nullptr && bus->isEnabled() ? 1u : 0u;
}

bool ClapPlugin::audioPortInfo (uint32_t index, bool isInput, clap_audio_port_info_t* info) const noexcept
{
    if (info == nullptr || index >= audioPortCount (isInput))
        return false;

    const auto* bus = processor->getBus (isInput, 0);
    const auto channels = bus->getNumberOfChannels();
    const auto* other = processor->getBus (! isInput, 0);

    std::memset (info, 0, sizeof (*info));
    info->id = 0;
    bus->getName().copyToUTF8 (info->name, CLAP_NAME_SIZE);
    info->flags = CLAP_AUDIO_PORT_IS_MAIN;
    info->channel_count = (uint32_t) channels;
    info->port_type = portType (channels);
    // Stereo in and stereo out pair in place; mono in with stereo out has no pair.
    info->in_place_pair = other != nullptr && other->getNumberOfChannels() == channels ? 0 : CLAP_INVALID_ID;
    return true;
}

uint32_t ClapPlugin::portConfigCount() const noexcept
{
    return (uint32_t) portConfigs.size();
}

bool ClapPlugin::portConfig (uint32_t index, clap_audio_ports_config_t* config) const noexcept
{
    if (config == nullptr || index >= portConfigs.size())
        return false;

    const auto& c = portConfigs[index];
    std::memset (config, 0, sizeof (*config));
    config->id = c.id;
    // memset has zeroed the name, and copying at most CLAP_NAME_SIZE - 1 bytes keeps its last byte
    // as the terminator.
    std::strncpy (config->name, c.name, CLAP_NAME_SIZE - 1);
    config->input_port_count = 1;
    config->output_port_count = 1;
    config->has_main_input = true;
    config->main_input_channel_count = (uint32_t) c.inputs;
    config->main_input_port_type = portType (c.inputs);
    config->has_main_output = true;
    config->main_output_channel_count = (uint32_t) c.outputs;
    config->main_output_port_type = portType (c.outputs);
    return true;
}

bool ClapPlugin::selectPortConfig (clap_id id)
{
    // Layouts change only between init and activate; an unknown id gives false, and otherwise
    // setBusesLayout decides.
    if (processor == nullptr || active)
        return false;

    for (const auto& c : portConfigs)
    {
        if (c.id != id)
            continue;

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (channelSet (c.inputs));
        layout.outputBuses.add (channelSet (c.outputs));
        return processor->setBusesLayout (layout);
    }

    return false;
}

uint32_t ClapPlugin::notePortCount (bool isInput) const noexcept
{
    // One MIDI input note port and no note outputs.
    return isInput ? 1u : 0u;
}

bool ClapPlugin::notePortInfo (uint32_t index, bool isInput, clap_note_port_info_t* info) const noexcept
{
    if (info == nullptr || ! isInput || index != 0)
        return false;

    std::memset (info, 0, sizeof (*info));
    info->id = 0;
    info->supported_dialects = CLAP_NOTE_DIALECT_MIDI;
    info->preferred_dialect = CLAP_NOTE_DIALECT_MIDI;
    std::strncpy (info->name, "MIDI In", CLAP_NAME_SIZE - 1);
    return true;
}

uint32_t ClapPlugin::latency() const noexcept
{
    // While active, the figure is the one fixed at activate.
    if (active)
        return activeLatency;

    return processor != nullptr ? (uint32_t) std::max (0, processor->getLatencySamples()) : 0u;
}

bool ClapPlugin::guiSupported() const noexcept
{
    return editorHost != nullptr;
}

void ClapPlugin::onTimer (clap_id id)
{
    // Each timer or fd callback also runs deferred main-thread work.
    if (eventLoop != nullptr)
        eventLoop->onTimer (id);

    deliverMainThreadWork();
}

void ClapPlugin::onFd (int fd)
{
    if (eventLoop != nullptr)
        eventLoop->onFd (fd);

    deliverMainThreadWork();
}

void ClapPlugin::queueForHost (uint16_t type, int processorIndex, float normalised)
{
    if (processorIndex < 0 || processorIndex >= (int) bridgeIndexOfProcessorParameter.size() || parameters == nullptr)
        return;

    // Processor indices without a bridge entry are ignored.
    const auto index = bridgeIndexOfProcessorParameter[(size_t) processorIndex];

    if (index < 0)
        return;

    OutgoingParamEvents::Event event;
    event.type = type;
    event.paramId = parameters->entry (index).id;
    // Values are turned from normalised to plain through the bridge; gesture events carry 0.
    event.value = type == CLAP_EVENT_PARAM_VALUE ? parameters->plainFor (index, normalised) : 0.0;

    // The audio thread only pushes and lets process or the next flush drain the queue; other
    // threads push and ask the host for a flush.
    if (host.isAudioThread())
    {
        outgoing.pushFromAudioThread (event);
        return;
    }

    outgoing.push (event);
    host.requestParamFlush();
}

void ClapPlugin::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue)
{
    // Changes on the audio thread are always forwarded; elsewhere, echoSuppression blocks them.
    if (! host.isAudioThread() && echoSuppression.load() > 0)
        return;

    queueForHost (CLAP_EVENT_PARAM_VALUE, index, newValue);
}

void ClapPlugin::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    queueForHost (CLAP_EVENT_PARAM_GESTURE_BEGIN, index, 0.0f);
}

void ClapPlugin::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    queueForHost (CLAP_EVENT_PARAM_GESTURE_END, index, 0.0f);
}

void ClapPlugin::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    if (! details.latencyChanged || processor == nullptr)
        return;

    // Latency reaches the host only from the main thread: another thread leaves a note
    // that the next timer or main-thread callback picks up.
    if (! host.isMainThread() || host.isAudioThread())
    {
        latencyChangedOffMainThread.store (true);

        if (! host.isAudioThread())
            host.requestCallback();

        return;
    }

    handleLatencyChange();
}

void ClapPlugin::handleLatencyChange()
{
    // Changes reported during activate's prepareToPlay are ignored.
    if (activating || processor == nullptr)
        return;

    const auto latencyNow = (uint32_t) std::max (0, processor->getLatencySamples());

    if (active)
    {
        // CLAP fixes the latency while active: the host restarts us and reads it anew.
        if (latencyNow != activeLatency && ! restartRequested)
        {
            restartRequested = true;
            host.requestRestart();
        }

        return;
    }

    host.latencyChanged();
}
} // namespace solvane::clap
