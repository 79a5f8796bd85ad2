/*
 * Loads a CLAP plug-in library and drives its first plug-in from one thread. load opens the
 * library, initialises the entry, and creates and initialises the plug-in with a host record whose
 * host_data points back to this ClapHost. HostCallbacks answers the plug-in's calls through self:
 * it sets request flags and runs timers and fd callbacks on JUCE's message loop. activate must
 * come before process, which wraps the buffer, the time-sorted parameter and MIDI events and an
 * output list into one clap_process_t. insideAudioCall marks those calls for the thread check, and
 * alive stops posted callbacks once the plug-in is gone.
 */
#include "ClapHost.h"

#include <dlfcn.h>

#include <cstring>

namespace solvane::host
{
namespace
{
// Presents a vector of header pointers as a clap_input_events_t. ctx is set to this object at
// construction, so the object must stay put while the plug-in reads list.
struct InputEvents
{
    std::vector<const clap_event_header_t*> headers;
    clap_input_events_t list { this, size, get };

    static uint32_t size (const clap_input_events_t* l)
    {
        return (uint32_t) static_cast<const InputEvents*> (l->ctx)->headers.size();
    }

    static const clap_event_header_t* get (const clap_input_events_t* l, uint32_t index)
    {
        const auto& headers = static_cast<const InputEvents*> (l->ctx)->headers;
        // An index out of range gives null instead of reading past the end.
        return index < headers.size() ? headers[index] : nullptr;
    }
};

struct OutputEvents
{
    std::vector<ClapHost::OutputEvent>& events;
    clap_output_events_t list { this, tryPush };

    static bool tryPush (const clap_output_events_t* l, const clap_event_header_t* header)
    {
        auto& events = static_cast<OutputEvents*> (l->ctx)->events;

        // Only core-space events are taken, and only while the host's vector has spare capacity,
        // so a push never reallocates; once it is full (or at zero capacity), events are refused
        // with false.
        if (header == nullptr || header->space_id != CLAP_CORE_EVENT_SPACE_ID || events.size() == events.capacity())
            return false;

        ClapHost::OutputEvent event;
        event.type = header->type;

        // Value events keep their id and value, and gesture begin and end keep their id; other
        // core types keep only their type.
        if (header->type == CLAP_EVENT_PARAM_VALUE)
        {
            const auto* value = reinterpret_cast<const clap_event_param_value_t*> (header);
            event.paramId = value->param_id;
            event.value = value->value;
        }
        else if (header->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || header->type == CLAP_EVENT_PARAM_GESTURE_END)
        {
            event.paramId = reinterpret_cast<const clap_event_param_gesture_t*> (header)->param_id;
        }

        events.push_back (event);
        return true;
    }
};

struct WriteStream
{
    juce::MemoryOutputStream data;
    size_t chunk;
    clap_ostream_t stream { this, write };

    static int64_t write (const clap_ostream_t* s, const void* buffer, uint64_t size)
    {
        auto& self = *static_cast<WriteStream*> (s->ctx);
        // A nonzero chunk caps each write, so the plug-in sees short writes: with chunk 3, a
        // 10-byte write takes 3 bytes and the plug-in must call again.
        const auto n = self.chunk > 0 ? std::min<uint64_t> (size, self.chunk) : size;
        self.data.write (buffer, (size_t) n);
        return (int64_t) n;
    }
};

struct ReadStream
{
    const juce::MemoryBlock& data;
    size_t chunk;
    size_t position = 0;
    clap_istream_t stream { this, read };

    static int64_t read (const clap_istream_t* s, void* buffer, uint64_t size)
    {
        auto& self = *static_cast<ReadStream*> (s->ctx);
        // Limited to the bytes left, so a read at the end returns 0, which marks the end of the
        // stream.
        auto n = std::min<uint64_t> (size, self.data.getSize() - self.position);

        if (self.chunk > 0)
            n = std::min<uint64_t> (n, self.chunk);

        // An empty state has no data at all: memcpy may not be handed its null pointer.
        if (n > 0)
            std::memcpy (buffer, static_cast<const char*> (self.data.getData()) + self.position, (size_t) n);

        self.position += (size_t) n;
        return (int64_t) n;
    }
};
} // namespace

class ClapHost::PluginTimer : public juce::Timer
{
public:
    PluginTimer (ClapHost& ownerToUse, clap_id idToUse) : owner (ownerToUse), id (idToUse) {}

    // The extension is looked up on each tick, and nothing is called if the plug-in offers none.
    void timerCallback() override
    {
        if (const auto* timer = owner.extension<clap_plugin_timer_support_t> (CLAP_EXT_TIMER_SUPPORT))
            timer->on_timer (owner.plugin, id);
    }

private:
    ClapHost& owner;
    const clap_id id;
};

// Static callbacks gathered into the constant extension tables that getExtension hands out; each
// one finds its ClapHost through host_data.
struct HostCallbacks
{
    // params
    static void rescan (const clap_host_t* h, clap_param_rescan_flags) { ClapHost::self (h).rescanRequested = true; }
    static void clear (const clap_host_t*, clap_id, clap_param_clear_flags) {}
    static void requestFlush (const clap_host_t* h) { ClapHost::self (h).flushRequested = true; }

    // latency
    static void latencyChanged (const clap_host_t*) {}

    // thread-check: processing runs on the main thread, marked as the audio thread while it does.
    static bool isMainThread (const clap_host_t* h)
    {
        const auto& host = ClapHost::self (h);
        // The main thread counts as main only outside audio calls, because processing also runs on
        // it.
        return std::this_thread::get_id() == host.mainThread && ! host.insideAudioCall.load();
    }

    static bool isAudioThread (const clap_host_t* h) { return ClapHost::self (h).insideAudioCall.load(); }

    // timer-support
    static bool registerTimer (const clap_host_t* h, uint32_t periodMs, clap_id* id)
    {
        auto& host = ClapHost::self (h);

        // A registration with a null id or from the wrong thread is refused and counted in
        // threadCheckWrong.
        if (id == nullptr || ! isMainThread (h))
        {
            ++host.threadCheckWrong;
            return false;
        }

        *id = host.nextTimerId++;
        auto timer = std::make_unique<ClapHost::PluginTimer> (host, *id);
        // Periods under 10 ms are raised to 10.
        timer->startTimer ((int) juce::jmax (10u, periodMs));
        host.timers[*id] = std::move (timer);
        return true;
    }

    static bool unregisterTimer (const clap_host_t* h, clap_id id)
    {
        // Erasing destroys the PluginTimer, which stops it.
        return ClapHost::self (h).timers.erase (id) > 0;
    }

    // posix-fd-support, through JUCE's own poll loop
    static bool registerFd (const clap_host_t* h, int fd, clap_posix_fd_flags_t)
    {
        auto& host = ClapHost::self (h);
        // The same fd may be pushed more than once; unregisterFd removes one entry per call.
        host.fds.push_back (fd);
        const auto* plugin = host.plugin;
        const auto alive = host.alive;

        // The callback captures plugin and alive rather than the host, and does nothing once alive
        // is false.
        juce::LinuxEventLoop::registerFdCallback (fd, [plugin, alive] (int readyFd) {
            if (! alive->load())
                return;

            // Every readiness is reported as a read, whatever flags were registered.
            const auto* ext = static_cast<const clap_plugin_posix_fd_support_t*> (plugin->get_extension (plugin, CLAP_EXT_POSIX_FD_SUPPORT));

            if (ext != nullptr)
                ext->on_fd (plugin, readyFd, CLAP_POSIX_FD_READ);
        });
        return true;
    }

    static bool modifyFd (const clap_host_t*, int, clap_posix_fd_flags_t) { return true; }

    static bool unregisterFd (const clap_host_t* h, int fd)
    {
        auto& fds = ClapHost::self (h).fds;
        const auto found = std::find (fds.begin(), fds.end(), fd);

        if (found == fds.end())
            return false;

        fds.erase (found);

        // The JUCE callback goes only when no other entry for this fd remains: an fd registered
        // twice and unregistered once stays watched.
        if (std::find (fds.begin(), fds.end(), fd) == fds.end())
            juce::LinuxEventLoop::unregisterFdCallback (fd);

        return true;
    }

    // gui
    static void resizeHintsChanged (const clap_host_t*) {}

    static bool requestResize (const clap_host_t* h, uint32_t width, uint32_t height)
    {
        auto& host = ClapHost::self (h);

        // Without an onResizeRequest handler, resizing is refused.
        if (host.onResizeRequest == nullptr)
            return false;

        host.onResizeRequest (width, height);
        return true;
    }

    static bool requestShow (const clap_host_t*) { return false; }
    static bool requestHide (const clap_host_t*) { return false; }
    static void closed (const clap_host_t*, bool) {}

    // state, audio ports
    static void markDirty (const clap_host_t*) {}
    static bool isRescanFlagSupported (const clap_host_t*, uint32_t) { return true; }
    static void audioPortsRescan (const clap_host_t*, uint32_t) {}

    static constexpr clap_host_params_t params { rescan, clear, requestFlush };
    static constexpr clap_host_latency_t latency { latencyChanged };
    static constexpr clap_host_thread_check_t threadCheck { isMainThread, isAudioThread };
    static constexpr clap_host_timer_support_t timerSupport { registerTimer, unregisterTimer };
    static constexpr clap_host_posix_fd_support_t fdSupport { registerFd, modifyFd, unregisterFd };
    static constexpr clap_host_gui_t gui { resizeHintsChanged, requestResize, requestShow, requestHide, closed };
    static constexpr clap_host_state_t state { markDirty };
    static constexpr clap_host_audio_ports_t audioPorts { isRescanFlagSupported, audioPortsRescan };
};

ClapHost& ClapHost::self (const clap_host_t* h)
{
    return *static_cast<ClapHost*> (h->host_data);
}

// Extensions are matched by string; an unknown or null id gives null.
const void* ClapHost::getExtension (const clap_host_t*, const char* id)
{
    if (id == nullptr)
        return nullptr;

    const auto is = [id] (const char* name) { return std::strcmp (id, name) == 0; };

    if (is (CLAP_EXT_PARAMS))           return &HostCallbacks::params;
    if (is (CLAP_EXT_LATENCY))          return &HostCallbacks::latency;
    if (is (CLAP_EXT_THREAD_CHECK))     return &HostCallbacks::threadCheck;
    if (is (CLAP_EXT_TIMER_SUPPORT))    return &HostCallbacks::timerSupport;
    if (is (CLAP_EXT_POSIX_FD_SUPPORT)) return &HostCallbacks::fdSupport;
    if (is (CLAP_EXT_GUI))              return &HostCallbacks::gui;
    if (is (CLAP_EXT_STATE))            return &HostCallbacks::state;
    if (is (CLAP_EXT_AUDIO_PORTS))      return &HostCallbacks::audioPorts;

    return nullptr;
}

void ClapHost::requestRestart (const clap_host_t* h)
{
    self (h).restartRequested = true;
}

void ClapHost::requestProcess (const clap_host_t*)
{
}

// on_main_thread is posted to the message loop and runs only when the loop dispatches, for example
// in pump; it is skipped once alive is false.
void ClapHost::requestCallback (const clap_host_t* h)
{
    auto& host = self (h);
    const auto* plugin = host.plugin;
    const auto alive = host.alive;

    juce::MessageManager::callAsync ([plugin, alive] {
        if (alive->load())
            plugin->on_main_thread (plugin);
    });
}

// Each failure sets error and returns null. Destroying the partly built host then undoes only the
// steps already taken.
std::unique_ptr<ClapHost> ClapHost::load (const juce::File& file, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "no such file: " + file.getFullPathName();
        return {};
    }

    std::unique_ptr<ClapHost> host (new ClapHost());
    // RTLD_NOW resolves every symbol at once, so a missing one fails here; RTLD_LOCAL keeps the
    // library's symbols out of the global scope.
    host->library = dlopen (file.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

    if (host->library == nullptr)
    {
        error = "not a loadable library: " + file.getFullPathName();
        return {};
    }

    host->entry = static_cast<const clap_plugin_entry_t*> (dlsym (host->library, "clap_entry"));

    if (host->entry == nullptr || ! clap_version_is_compatible (host->entry->clap_version))
    {
        error = "not a CLAP plug-in: " + file.getFullPathName();
        return {};
    }

    if (! host->entry->init (file.getFullPathName().toRawUTF8()))
    {
        error = "the CLAP entry refused to initialise";
        return {};
    }

    // Set only after init succeeds, so the destructor calls deinit only then.
    host->entryInitialised = true;
    const auto* factory = static_cast<const clap_plugin_factory_t*> (host->entry->get_factory (CLAP_PLUGIN_FACTORY_ID));

    if (factory == nullptr || factory->get_plugin_count (factory) < 1)
    {
        error = "the CLAP library offers no plug-in";
        return {};
    }

    // Only the factory's first plug-in is used.
    const auto* descriptor = factory->get_plugin_descriptor (factory, 0);

    auto& record = host->hostRecord;
    record.clap_version = CLAP_VERSION_INIT;
    // host_data points at the heap object, whose address stays the same when the unique_ptr is
    // returned.
    record.host_data = host.get();
    record.name = "solvane-host";
    record.vendor = "Tarn DSP";
    record.url = "";
    record.version = "1.0";
    record.get_extension = getExtension;
    record.request_restart = requestRestart;
    record.request_process = requestProcess;
    record.request_callback = requestCallback;

    host->plugin = descriptor != nullptr ? factory->create_plugin (factory, &record, descriptor->id) : nullptr;

    if (host->plugin == nullptr)
    {
        error = "the CLAP factory could not create the plug-in";
        return {};
    }

    if (! host->plugin->init (host->plugin))
    {
        // Destroyed here and the pointer cleared, so the destructor neither deactivates nor
        // destroys it again.
        host->plugin->destroy (host->plugin);
        host->plugin = nullptr;
        error = "the CLAP plug-in failed to initialise";
        return {};
    }

    return host;
}

// The plug-in is stopped and destroyed first, with alive cleared before destroy so that
// already-posted callbacks skip it. Timers and fd callbacks go next, then the entry is
// deinitialised, and dlclose comes last because all of this code lives in the library.
ClapHost::~ClapHost()
{
    if (plugin != nullptr)
    {
        deactivate();
        alive->store (false);
        plugin->destroy (plugin);
    }

    timers.clear();

    for (const auto fd : fds)
        juce::LinuxEventLoop::unregisterFdCallback (fd);

    if (entryInitialised)
        entry->deinit();

    if (library != nullptr)
        dlclose (library);
}

// Accepts main ports that already have inputChannels inputs and a stereo output. Otherwise it
// selects the first config that matches, and returns false when none does.
bool ClapHost::usePorts (uint32_t inputChannels)
{
    const auto mainChannels = [this] (bool isInput)
    {
        const auto* ports = extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
        clap_audio_port_info_t info {};
        // A plug-in without the extension or without a port 0 counts as 0 channels.
        const auto found = ports != nullptr && ports->count (plugin, isInput) > 0 && ports->get (plugin, 0, isInput, &info);
        return found ? info.channel_count : 0u;
    };

    if (mainChannels (true) == inputChannels && mainChannels (false) == 2)
        return true;

    const auto* configs = extension<clap_plugin_audio_ports_config_t> (CLAP_EXT_AUDIO_PORTS_CONFIG);

    for (uint32_t index = 0; configs != nullptr && index < configs->count (plugin); ++index)
    {
        clap_audio_ports_config_t config {};

        if (configs->get (plugin, index, &config) && config.has_main_input && config.main_input_channel_count == inputChannels
            && config.has_main_output && config.main_output_channel_count == 2)
            return configs->select (plugin, config.id);
    }

    return false;
}

bool ClapHost::activate (double sampleRate, uint32_t maxFrames, uint32_t inputChannels)
{
    if (active)
        return true;

    // Zero input channels skips the port check altogether.
    if (inputChannels > 0 && ! usePorts (inputChannels))
        return false;

    inputChannelCount = inputChannels;
    // Minimum block size 1, maximum maxFrames.
    active = plugin->activate (plugin, sampleRate, 1, maxFrames);

    if (active)
    {
        // start_processing is marked as an audio-thread call, as CLAP expects.
        insideAudioCall = true;
        processing = plugin->start_processing (plugin);
        insideAudioCall = false;
    }

    return active;
}

void ClapHost::deactivate()
{
    if (! active)
        return;

    if (processing)
    {
        insideAudioCall = true;
        plugin->stop_processing (plugin);
        insideAudioCall = false;
        processing = false;
    }

    plugin->deactivate (plugin);
    active = false;
}

// Builds a value event for the whole parameter: -1 for note id, port, channel and key means any,
// and flags are 0.
clap_event_param_value_t ClapHost::paramValue (clap_id id, double value, uint32_t time)
{
    clap_event_param_value_t event {};
    event.header = { sizeof (event), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
    event.param_id = id;
    event.cookie = nullptr;
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    return event;
}

// Processes in place: input and output share the buffer's channel pointers. Returns false when not
// processing or when the plug-in reports an error.
bool ClapHost::process (juce::AudioBuffer<float>& buffer, const std::vector<std::pair<uint32_t, clap_event_param_value_t>>& events,
                        const juce::MidiBuffer& midi)
{
    if (! processing)
        return false;

    const auto channels = (uint32_t) buffer.getNumChannels();
    auto* const* data = buffer.getArrayOfWritePointers();

    clap_audio_buffer_t input {};
    input.data32 = const_cast<float**> (data);
    // With one input channel set and a stereo buffer, the plug-in reads channel 0 as mono input
    // and writes both channels.
    input.channel_count = inputChannelCount > 0 ? std::min (inputChannelCount, channels) : channels;

    clap_audio_buffer_t output {};
    output.data32 = const_cast<float**> (data);
    output.channel_count = channels;

    // Copies so each event can take its own time; the header pointers are taken only once the
    // vector is filled, so no reallocation moves them.
    std::vector<clap_event_param_value_t> stored;
    stored.reserve (events.size());

    for (const auto& [time, event] : events)
    {
        stored.push_back (event);
        stored.back().header.time = time;
    }

    std::vector<clap_event_midi_t> midiEvents;
    midiEvents.reserve ((size_t) midi.getNumEvents());

    for (const auto message : midi)
    {
        // Longer messages such as SysEx are skipped, because a clap_event_midi_t holds three
        // bytes.
        if (message.numBytes > 3)
            continue;

        clap_event_midi_t event {};
        event.header.size = sizeof (event);
        // Negative sample positions are clamped to the block's start.
        event.header.time = (uint32_t) std::max (0, message.samplePosition);
        event.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
        event.header.type = CLAP_EVENT_MIDI;
        event.port_index = 0;
        std::copy (message.data, message.data + message.numBytes, event.data);
        midiEvents.push_back (event);
    }

    InputEvents in;

    for (const auto& event : stored)
        in.headers.push_back (&event.header);

    // Parameter events go in before MIDI, so under the stable sort a parameter change and a note
    // at the same sample keep that order.
    for (const auto& event : midiEvents)
        in.headers.push_back (&event.header);

    // A plug-in reads its input events in time order.
    std::stable_sort (in.headers.begin(), in.headers.end(),
                      [] (const auto* a, const auto* b) { return a->time < b->time; });

    OutputEvents out { outputEvents };

    clap_process_t process {};
    process.steady_time = steadyTime;
    process.frames_count = (uint32_t) buffer.getNumSamples();
    process.audio_inputs = &input;
    process.audio_outputs = &output;
    process.audio_inputs_count = 1;
    process.audio_outputs_count = 1;
    process.in_events = &in.list;
    process.out_events = &out.list;

    insideAudioCall = true;
    const auto status = plugin->process (plugin, &process);
    insideAudioCall = false;
    // steadyTime counts samples processed since the first block.
    steadyTime += buffer.getNumSamples();
    // Every status except an error counts as success.
    return status != CLAP_PROCESS_ERROR;
}

void ClapHost::flush (const std::vector<clap_event_param_value_t>& events)
{
    const auto* params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);

    if (params == nullptr)
        return;

    InputEvents in;

    for (const auto& event : events)
        in.headers.push_back (&event.header);

    OutputEvents out { outputEvents };
    // While active, a flush is marked as an audio-thread call; otherwise it counts as main-thread.
    insideAudioCall = active;
    params->flush (plugin, &in.list, &out.list);
    insideAudioCall = false;
}

// A chunkSize of 0 sets no cap on writes. The result is empty when the plug-in has no state
// extension or its save fails.
std::optional<juce::MemoryBlock> ClapHost::saveState (size_t chunkSize)
{
    const auto* state = extension<clap_plugin_state_t> (CLAP_EXT_STATE);

    if (state == nullptr)
        return std::nullopt;

    WriteStream stream { {}, chunkSize };

    if (! state->save (plugin, &stream.stream))
        return std::nullopt;

    return stream.data.getMemoryBlock();
}

bool ClapHost::loadState (const juce::MemoryBlock& data, size_t chunkSize)
{
    const auto* state = extension<clap_plugin_state_t> (CLAP_EXT_STATE);

    if (state == nullptr)
        return false;

    // A chunkSize of 0 sets no cap on reads.
    ReadStream stream { data, chunkSize };
    return state->load (plugin, &stream.stream);
}

void ClapHost::pump (int milliseconds)
{
    // Runs the message loop for the given time, so that timers, fd callbacks and posted
    // main-thread callbacks can fire.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

std::vector<ClapHost::OutputEvent> ClapHost::takeOutputEvents()
{
    // A copy, so that the room stays with the host for the next blocks.
    auto events = outputEvents;
    outputEvents.clear();
    return events;
}
} // namespace solvane::host
