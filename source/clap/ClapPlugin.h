/*
 * Declares ClapPlugin, which owns the clap_plugin_t record handed to the host, the JUCE processor
 * with its bridge, event loop and editor, and the scratch state process uses on the audio thread.
 * Its public methods are grouped by the CLAP extension that calls them, and each group notes its
 * thread.
 */
#pragma once

#include "EditorHost.h"
#include "EventLoop.h"
#include "HostExtensions.h"
#include "OutgoingParamEvents.h"
#include "ParameterBridge.h"
#include "compat/Nonblocking.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

namespace solvane::clap
{
// One CLAP instance around one processor. The C function tables in ClapCallbacks.cpp
// call into it; every method documents the thread CLAP calls it on.
class ClapPlugin : private juce::AudioProcessorListener
{
public:
    ClapPlugin (const clap_host_t* host, const clap_plugin_descriptor_t* descriptor);
    ~ClapPlugin() override;

    // The record lives inside this object, so the pointer stays valid for the instance's lifetime.
    const clap_plugin_t* plugin() const noexcept { return &clapPlugin; }
    static ClapPlugin* from (const clap_plugin_t* plugin) noexcept;

    // [main-thread]
    bool init();
    // minFrames is not used.
    bool activate (double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void deactivate();
    void onMainThread();

    // [audio-thread]
    bool startProcessing() noexcept SOLVANE_NONBLOCKING;
    void stopProcessing() noexcept SOLVANE_NONBLOCKING;
    void reset() noexcept SOLVANE_NONBLOCKING;
    clap_process_status process (const clap_process_t& process) noexcept SOLVANE_NONBLOCKING;

    const void* extension (const char* id) const noexcept;

    // The wrapped processor, for the wrapper's own tests.
    juce::AudioProcessor* audioProcessor() noexcept { return processor.get(); }

    // params
    uint32_t paramCount() const noexcept;
    bool paramInfo (uint32_t index, clap_param_info_t* info) const noexcept;
    bool paramValue (clap_id id, double* value) const noexcept;
    bool paramValueToText (clap_id id, double value, char* display, uint32_t size) const;
    bool paramTextToValue (clap_id id, const char* display, double* value) const;
    // [active ? audio-thread : main-thread]
    void paramFlush (const clap_input_events_t* in, const clap_output_events_t* out) noexcept;

    // state
    bool saveState (const clap_ostream_t* stream);
    bool loadState (const clap_istream_t* stream);

    // audio ports and their configurations
    uint32_t audioPortCount (bool isInput) const noexcept;
    bool audioPortInfo (uint32_t index, bool isInput, clap_audio_port_info_t* info) const noexcept;
    uint32_t portConfigCount() const noexcept;
    bool portConfig (uint32_t index, clap_audio_ports_config_t* config) const noexcept;
    bool selectPortConfig (clap_id id);

    // note ports
    uint32_t notePortCount (bool isInput) const noexcept;
    bool notePortInfo (uint32_t index, bool isInput, clap_note_port_info_t* info) const noexcept;

    // latency
    uint32_t latency() const noexcept;

    // gui, timer-support, posix-fd-support
    EditorHost* editor() noexcept { return editorHost.get(); }
    bool guiSupported() const noexcept;
    void onTimer (clap_id id);
    void onFd (int fd);

private:
    void handleInputEvent (const clap_event_header_t& header, uint32_t segmentStart) noexcept;
    void flushWhileActive (const clap_input_events_t* in, const clap_output_events_t* out) noexcept SOLVANE_NONBLOCKING;
    void takeFlushedEvents (const clap_input_events_t* in, const clap_output_events_t* out) noexcept;
    void renderSegment (const clap_process_t& process, uint32_t start, uint32_t length) noexcept;
    void copyInputsToOutputs (const clap_process_t& process) noexcept;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;
    void queueForHost (uint16_t type, int processorIndex, float normalised);
    void deliverMainThreadWork();
    void handleLatencyChange();

    // Its plugin_data points back at this object, and fillPluginCallbacks fills its function
    // table.
    clap_plugin_t clapPlugin {};
    HostExtensions host;

    // JUCE lives as long as any instance does; it is set up in init, on the main thread.
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInitialiser;
    // The members are torn down in the order the destructor gives, not in declaration order.
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<ParameterBridge> parameters;
    std::unique_ptr<EventLoop> eventLoop;
    std::unique_ptr<EditorHost> editorHost;
    // Maps processor parameter index to bridge index; -1 means the processor parameter has no CLAP
    // counterpart.
    std::array<int, 64> bridgeIndexOfProcessorParameter {};

    OutgoingParamEvents outgoing;
    // Refers to the host's output memory for one segment and never owns samples.
    juce::AudioBuffer<float> blockView;
    juce::MidiBuffer midi;
    // At nine bytes reserved per event, about 910 MIDI events fit in one block.
    static constexpr int midiBytes = 8192;
    // The largest layout in the port configs is stereo, so two channel pointers are enough.
    static constexpr int maximumChannels = 2;
    std::array<float*, maximumChannels> channelPointers {};

    // Set by activate and cleared by deactivate; activating is true only while the processor is
    // being prepared.
    bool active = false;
    bool activating = false;
    bool restartRequested = false;
    // The latency snapshot taken at activate, compared with the processor's current latency to
    // decide on a restart.
    uint32_t activeLatency = 0;
    // Atomic because the listener callbacks read it on whatever thread the processor reports from.
    std::atomic<int> echoSuppression { 0 };
    // Set off the main thread and cleared by deliverMainThreadWork.
    std::atomic<bool> latencyChangedOffMainThread { false };
};
} // namespace solvane::clap
