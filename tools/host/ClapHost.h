#pragma once

#include "clap/ClapAbi.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace solvane::host
{
// A minimal CLAP host: enough of one to drive a plug-in the way a DAW does. It runs on
// JUCE's message thread, answers the plug-in's timer and file-descriptor requests from
// JUCE's loop, processes offline on the calling thread (marked as the audio thread
// while it does) and records what the plug-in asks of it.
class ClapHost
{
public:
    struct OutputEvent
    {
        uint16_t type = 0;
        clap_id paramId = CLAP_INVALID_ID;
        double value = 0.0;
    };

    // Loads the library and creates and initialises its first plug-in. Empty with the
    // reason in `error` when any step fails.
    static std::unique_ptr<ClapHost> load (const juce::File& file, juce::String& error);
    ~ClapHost();

    const clap_plugin_descriptor_t& descriptor() const noexcept { return *plugin->desc; }
    const clap_plugin_t& instance() const noexcept { return *plugin; }

    template <typename Extension>
    const Extension* extension (const char* id) const
    {
        return static_cast<const Extension*> (plugin->get_extension (plugin, id));
    }

    // With `inputChannels` (1 for a mono source, 2 for stereo) the host first picks the
    // plug-in's port configuration with that main input and a stereo output, as a DAW does
    // for a mono or a stereo track; 0 keeps the ports as they are. False when there is no
    // such configuration or the plug-in does not start.
    bool activate (double sampleRate, uint32_t maxFrames, uint32_t inputChannels = 0);
    void deactivate();
    bool isActive() const noexcept { return active; }

    // Processes in place, the input read from the buffer's first channels; `events` are
    // parameter values at sample offsets in the block, `midi` short MIDI messages for the
    // plug-in's note port.
    bool process (juce::AudioBuffer<float>& buffer, const std::vector<std::pair<uint32_t, clap_event_param_value_t>>& events = {},
                  const juce::MidiBuffer& midi = {});

    // Parameter values through flush, as a host does while nothing processes.
    void flush (const std::vector<clap_event_param_value_t>& events);
    static clap_event_param_value_t paramValue (clap_id id, double value, uint32_t time = 0);

    std::optional<juce::MemoryBlock> saveState (size_t chunkSize = 0);
    bool loadState (const juce::MemoryBlock& data, size_t chunkSize = 0);

    // Runs JUCE's message loop (the plug-in's timers and descriptors) for a while.
    void pump (int milliseconds);

    // What the plug-in asked for since the last call.
    bool takeRestartRequest() noexcept { return restartRequested.exchange (false); }
    bool takeRescanRequest() noexcept { return rescanRequested.exchange (false); }
    bool takeFlushRequest() noexcept { return flushRequested.exchange (false); }
    std::vector<OutputEvent> takeOutputEvents();

    int timersRegistered() const noexcept { return (int) timers.size(); }
    int fdsRegistered() const noexcept { return (int) fds.size(); }
    const std::vector<int>& registeredFds() const noexcept { return fds; }
    bool offeredEveryThreadCheckCorrectly() const noexcept { return threadCheckWrong.load() == 0; }

    // Called back by the plug-in's GUI when it wants another size.
    std::function<void (uint32_t, uint32_t)> onResizeRequest;

private:
    class PluginTimer;

    ClapHost() = default;

    static const void* getExtension (const clap_host_t*, const char* id);
    static void requestRestart (const clap_host_t*);
    static void requestProcess (const clap_host_t*);
    static void requestCallback (const clap_host_t*);
    static ClapHost& self (const clap_host_t*);
    bool usePorts (uint32_t inputChannels);

    void* library = nullptr;
    const clap_plugin_entry_t* entry = nullptr;
    bool entryInitialised = false;
    const clap_plugin_t* plugin = nullptr;
    clap_host_t hostRecord {};
    bool active = false;
    bool processing = false;
    uint32_t inputChannelCount = 0;

    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> insideAudioCall { false };
    std::atomic<int> threadCheckWrong { 0 };

    std::atomic<bool> restartRequested { false };
    std::atomic<bool> rescanRequested { false };
    std::atomic<bool> flushRequested { false };
    // Room made once: the plug-in pushes into it on its audio thread, where nothing may
    // allocate, so past this many events between two takes the list refuses more.
    static constexpr size_t outputEventRoom = 1 << 14;
    std::vector<OutputEvent> outputEvents = [] { std::vector<OutputEvent> room; room.reserve (outputEventRoom); return room; }();

    std::map<clap_id, std::unique_ptr<PluginTimer>> timers;
    clap_id nextTimerId = 1;
    std::vector<int> fds;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);

    int64_t steadyTime = 0;

    friend struct HostCallbacks;
};
} // namespace solvane::host
