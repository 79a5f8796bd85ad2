// The CLAP wrapper inside this test program, driven by a small fake host: what reaches
// the host and when, and what the audio thread does (no locks, no allocations).
#include "RealtimeCounter.h"
#include "clap/ClapAbi.h"
#include "clap/ClapPlugin.h"
#include "clap/ParamIds.h"
#include "editor/SolvaneEditor.h"
#include "processor/SolvaneProcessor.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

// The plug-in's own CLAP entry, linked into this program, which the tests call as a host would
// after loading the library.
extern "C" const clap_plugin_entry_t clap_entry;

namespace solvane::test
{
namespace
{
// Stands in for a CLAP host and records what the plug-in asks of it in flags and counters the
// tests read. Its clap_host_t reaches back to it through host_data.
struct FakeHost
{
    clap_host_t record {};
    // Taken when the fixture is built on the test thread, which the thread-check extension then
    // treats as the main thread.
    std::thread::id mainThread = std::this_thread::get_id();
    // Set around start_processing and process so that is_audio_thread answers true only then and
    // is_main_thread answers false.
    bool inAudio = false;
    bool flushRequested = false, restartRequested = false, latencyChanged = false;
    // Resize requests in order; a change of the resize hints is recorded as 0 x 0.
    std::vector<std::pair<uint32_t, uint32_t>> resizeRequests;
    bool offerTimers = true;
    bool offerFds = false;
    int timersRegistered = 0;
    std::multiset<int> fds;
    // Atomic because request_callback may come from any thread, the audio thread included.
    std::atomic<int> callbackRequests { 0 };
    int rescans = 0;

    FakeHost()
    {
        record.clap_version = CLAP_VERSION_INIT;
        record.host_data = this;
        record.name = "fake";
        record.vendor = "";
        record.url = "";
        record.version = "1";
        record.get_extension = getExtension;
        // Captureless lambdas convert to the plain function pointers the CLAP struct holds; self
        // recovers the FakeHost from the pointer each callback receives.
        record.request_restart = [] (const clap_host_t* h) { self (h).restartRequested = true; };
        record.request_process = [] (const clap_host_t*) {};
        record.request_callback = [] (const clap_host_t* h) { ++self (h).callbackRequests; };
    }

    static FakeHost& self (const clap_host_t* h) { return *static_cast<FakeHost*> (h->host_data); }

    // The extension tables are function-local statics shared by every FakeHost, so per-host state
    // is reached only through the host pointer. Timer and descriptor support are offered only when
    // the asking host's flags allow it, which lets a fixture play a host without timers or one
    // with an event loop.
    static const void* getExtension (const clap_host_t* asking, const char* id)
    {
        static const clap_host_params_t params {
            [] (const clap_host_t* h, clap_param_rescan_flags) { ++self (h).rescans; },
            [] (const clap_host_t*, clap_id, clap_param_clear_flags) {},
            [] (const clap_host_t* h) { self (h).flushRequested = true; }
        };
        static const clap_host_latency_t latency { [] (const clap_host_t* h) { self (h).latencyChanged = true; } };
        static const clap_host_thread_check_t threadCheck {
            [] (const clap_host_t* h) { return std::this_thread::get_id() == self (h).mainThread && ! self (h).inAudio; },
            [] (const clap_host_t* h) { return self (h).inAudio; }
        };
        static const clap_host_timer_support_t timers {
            [] (const clap_host_t* h, uint32_t, clap_id* id) { *id = 7; ++self (h).timersRegistered; return true; },
            [] (const clap_host_t* h, clap_id) { --self (h).timersRegistered; return true; }
        };
        // A multiset, so a descriptor registered twice needs two unregisters. Unregistering one
        // that is not present returns false.
        static const clap_host_posix_fd_support_t fds {
            [] (const clap_host_t* h, int fd, clap_posix_fd_flags_t) { self (h).fds.insert (fd); return true; },
            [] (const clap_host_t*, int, clap_posix_fd_flags_t) { return true; },
            [] (const clap_host_t* h, int fd)
            {
                auto& registered = self (h).fds;
                const auto found = registered.find (fd);

                if (found == registered.end())
                    return false;

                registered.erase (found);
                return true;
            }
        };

        // In CLAP's order: resize hints changed, request resize, request show and request hide
        // (both refused here), closed.
        static const clap_host_gui_t gui {
            [] (const clap_host_t* h) { self (h).resizeRequests.emplace_back (0, 0); },
            [] (const clap_host_t* h, uint32_t width, uint32_t height) { self (h).resizeRequests.emplace_back (width, height); return true; },
            [] (const clap_host_t*) { return false; },
            [] (const clap_host_t*) { return false; },
            [] (const clap_host_t*, bool) {}
        };

        const std::string name (id);

        if (name == CLAP_EXT_GUI)           return &gui;
        if (name == CLAP_EXT_PARAMS)        return &params;
        if (name == CLAP_EXT_LATENCY)       return &latency;
        if (name == CLAP_EXT_THREAD_CHECK)  return &threadCheck;
        if (name == CLAP_EXT_TIMER_SUPPORT) return self (asking).offerTimers ? &timers : nullptr;
        if (name == CLAP_EXT_POSIX_FD_SUPPORT) return self (asking).offerFds ? &fds : nullptr;

        return nullptr;
    }
};

// Keeps events in typed vectors and shows them to the plug-in through sorted, an array of header
// pointers ordered by time.
struct EventList
{
    std::vector<clap_event_param_value_t> values;
    std::vector<clap_event_midi_t> midi;
    std::vector<const clap_event_header_t*> sorted;
    // ctx points at this object, so a copy of an EventList would still read the original's events.
    clap_input_events_t in { this, size, get };

    static uint32_t size (const clap_input_events_t* l) { return (uint32_t) static_cast<const EventList*> (l->ctx)->sorted.size(); }
    static const clap_event_header_t* get (const clap_input_events_t* l, uint32_t i) { return static_cast<const EventList*> (l->ctx)->sorted[i]; }

    void addValue (const char* id, double value, uint32_t time)
    {
        clap_event_param_value_t e {};
        // Header fields in order: size, sample offset in the block, event space, type, flags.
        e.header = { sizeof (e), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
        e.param_id = clap::paramIdFor (id);
        // With -1 for the note, port, channel and key, the value applies to the parameter as a
        // whole.
        e.note_id = -1;
        e.port_index = e.channel = e.key = -1;
        e.value = value;
        values.push_back (e);
    }

    void addController (uint8_t controller, uint8_t value, uint32_t time)
    {
        clap_event_midi_t e {};
        e.header = { sizeof (e), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_MIDI, 0 };
        // 0xb0 is a MIDI control change status byte on the first channel.
        e.data[0] = 0xb0;
        e.data[1] = controller;
        e.data[2] = value;
        midi.push_back (e);
    }

    // Call once everything is added: CLAP wants the list sorted by time.
    void seal()
    {
        // sorted holds pointers into values and midi, so nothing may be added after sealing: a
        // growing vector can move its elements.
        sorted.clear();

        for (auto& e : values) sorted.push_back (&e.header);
        for (auto& e : midi) sorted.push_back (&e.header);

        // A stable sort keeps insertion order at equal times, so at one time parameter values stay
        // ahead of MIDI events.
        std::stable_sort (sorted.begin(), sorted.end(), [] (auto* a, auto* b) { return a->time < b->time; });
    }
};

// Like a real host's list, its room is made before processing and it refuses events past
// that: the plug-in pushes on the audio thread, where nothing may allocate.
struct OutputList
{
    // Each entry keeps the event's type and a copy laid out as a parameter value event. Smaller
    // events, such as gesture events, fill only the front of the copy, and the rest stays zero.
    std::vector<std::pair<uint16_t, clap_event_param_value_t>> events;
    clap_output_events_t out { this, tryPush };

    OutputList() { events.reserve (4096); }

    static bool tryPush (const clap_output_events_t* l, const clap_event_header_t* h)
    {
        auto& events = static_cast<OutputList*> (l->ctx)->events;

        // A full vector refuses the event instead of growing, so a push on the audio thread never
        // reallocates.
        if (events.size() == events.capacity())
            return false;

        clap_event_param_value_t copy {};
        // Copies at most the struct's size, so a larger event is cut short rather than overrunning
        // the copy.
        std::memcpy (&copy, h, std::min<size_t> (h->size, sizeof (copy)));
        events.emplace_back (h->type, copy);
        return true;
    }
};

// Each test gets a freshly initialised entry and plug-in instance, and TearDown undoes both.
class ClapWrapper : public testing::Test
{
protected:
    void SetUp() override
    {
        create();
    }

    void create()
    {
        ASSERT_TRUE (clap_entry.init ("/tmp/SOLVANE.clap"));
        const auto* factory = static_cast<const clap_plugin_factory_t*> (clap_entry.get_factory (CLAP_PLUGIN_FACTORY_ID));
        ASSERT_NE (factory, nullptr);
        plugin = factory->create_plugin (factory, &host.record, "com.tarndsp.solvane");
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (plugin->init (plugin));
        params = static_cast<const clap_plugin_params_t*> (plugin->get_extension (plugin, CLAP_EXT_PARAMS));
        // The JUCE processor behind the CLAP instance, through which tests reach parameters and
        // the editor directly.
        processor = clap::ClapPlugin::from (plugin)->audioProcessor();
    }

    void TearDown() override
    {
        // A test that destroys the plug-in itself sets plugin to null so it is not destroyed
        // twice.
        if (plugin != nullptr)
        {
            // Tests that deactivate on their own clear active, so deactivate is not called twice
            // here.
            if (active)
                plugin->deactivate (plugin);

            plugin->destroy (plugin);
        }

        clap_entry.deinit();
    }

    void activate (uint32_t block = 256)
    {
        // 48 kHz, a minimum block of 1 frame and a maximum of block frames.
        ASSERT_TRUE (plugin->activate (plugin, 48000.0, 1, block));
        active = true;
        // start_processing is called on the audio thread in CLAP, so the host answers as if it
        // were one for that call.
        host.inAudio = true;
        ASSERT_TRUE (plugin->start_processing (plugin));
        host.inAudio = false;
    }

    clap_process_status process (juce::AudioBuffer<float>& buffer, EventList& events, OutputList& out)
    {
        clap_audio_buffer_t audio {};
        // The same buffer is both input and output, so the plug-in processes in place.
        audio.data32 = const_cast<float**> (buffer.getArrayOfWritePointers());
        audio.channel_count = (uint32_t) buffer.getNumChannels();

        clap_process_t p {};
        // In CLAP, -1 means the host keeps no steady sample clock.
        p.steady_time = -1;
        p.frames_count = (uint32_t) buffer.getNumSamples();
        p.audio_inputs = &audio;
        p.audio_outputs = &audio;
        p.audio_inputs_count = 1;
        p.audio_outputs_count = 1;
        p.in_events = &events.in;
        p.out_events = &out.out;

        host.inAudio = true;
        const auto status = plugin->process (plugin, &p);
        host.inAudio = false;
        return status;
    }

    // What the host's timer does: JUCE's messages, then the wrapper's main-thread work.
    void runTimers (int times = 5)
    {
        // The timer support extension; each tick uses id 7, the one the fake host gave out.
        const auto* timers = static_cast<const clap_plugin_timer_support_t*> (plugin->get_extension (plugin, CLAP_EXT_TIMER_SUPPORT));

        for (int i = 0; i < times; ++i)
        {
            // A 25 ms wait before each tick, so the default five ticks span at least 125 ms.
            juce::Thread::sleep (25);
            timers->on_timer (plugin, 7);
        }
    }

    juce::RangedAudioParameter* parameter (const char* id)
    {
        // Searches by parameter ID and returns null if no ranged parameter matches.
        for (auto* p : processor->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->getParameterID() == id)
                return ranged;

        return nullptr;
    }

    FakeHost host;
    const clap_plugin_t* plugin = nullptr;
    const clap_plugin_params_t* params = nullptr;
    juce::AudioProcessor* processor = nullptr;
    bool active = false;
};

// Builds its own instance without the fixture, because it needs a plug-in that is not yet
// initialised.
TEST (ClapWrapperOutOfOrder, CallsBeforeInitOrActivationAreRefusedWithoutCrashing)
{
    FakeHost host;
    ASSERT_TRUE (clap_entry.init ("/tmp/SOLVANE.clap"));
    const auto* factory = static_cast<const clap_plugin_factory_t*> (clap_entry.get_factory (CLAP_PLUGIN_FACTORY_ID));
    const auto* plugin = factory->create_plugin (factory, &host.record, "com.tarndsp.solvane");
    ASSERT_NE (plugin, nullptr);

    const auto* params = static_cast<const clap_plugin_params_t*> (plugin->get_extension (plugin, CLAP_EXT_PARAMS));
    const auto* state = static_cast<const clap_plugin_state_t*> (plugin->get_extension (plugin, CLAP_EXT_STATE));
    const auto* gui = static_cast<const clap_plugin_gui_t*> (plugin->get_extension (plugin, CLAP_EXT_GUI));
    clap_process_t nothing {};

    // The first pass runs before init and the second after init but without activation; in both,
    // processing calls are refused or ignored.
    for (const auto initialised : { false, true })
    {
        plugin->reset (plugin);
        EXPECT_FALSE (plugin->start_processing (plugin)) << initialised;
        EXPECT_EQ (plugin->process (plugin, &nothing), CLAP_PROCESS_ERROR) << initialised;
        plugin->stop_processing (plugin);
        plugin->deactivate (plugin);

        // Only before init are activation, parameter count, state save and editor creation
        // checked; init then runs so the second pass covers an initialised but inactive plug-in.
        if (! initialised)
        {
            EXPECT_FALSE (plugin->activate (plugin, 48000.0, 1, 256));
            EXPECT_EQ (params->count (plugin), 0u);
            // A null stream is passed: save has to refuse before it touches the stream.
            EXPECT_FALSE (state->save (plugin, nullptr));
            EXPECT_FALSE (gui->create (plugin, CLAP_WINDOW_API_X11, false));
            ASSERT_TRUE (plugin->init (plugin));
        }
    }

    plugin->destroy (plugin);
    clap_entry.deinit();
}

TEST_F (ClapWrapper, LeavesTheProcessorsWrapperTypeUndefined)
{
    // The system information names the format from it: "Undefined" reads as CLAP.
    EXPECT_EQ (processor->wrapperType, juce::AudioProcessor::wrapperType_Undefined);
}

TEST_F (ClapWrapper, EditorChangesReachTheHostAsOneGestureWithPlainValues)
{
    auto* gain = parameter ("gain");
    ASSERT_NE (gain, nullptr);

    gain->beginChangeGesture();
    // The editor sets a normalised value, but the host is expected to receive the plain value 7.0.
    gain->setValueNotifyingHost (gain->convertTo0to1 (7.0f));
    gain->endChangeGesture();
    // While inactive the plug-in cannot send events in a block, so it asks for a flush.
    EXPECT_TRUE (host.flushRequested);

    EventList none;
    OutputList out;
    params->flush (plugin, &none.in, &out.out);

    // A gesture begin, the value and the gesture end, in that order, from one flush.
    ASSERT_EQ (out.events.size(), 3u);
    EXPECT_EQ (out.events[0].first, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ (out.events[1].first, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ (out.events[1].second.param_id, clap::paramIdFor ("gain"));
    EXPECT_EQ (out.events[1].second.value, 7.0);
    EXPECT_EQ (out.events[2].first, CLAP_EVENT_PARAM_GESTURE_END);

    // While active the next block carries them.
    activate();
    gain->beginChangeGesture();
    gain->setValueNotifyingHost (gain->convertTo0to1 (3.0f));
    gain->endChangeGesture();

    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    EventList events;
    events.seal();
    OutputList during;
    // Nothing was flushed this time; the block's output list carries the gesture and its value,
    // 3.0.
    process (buffer, events, during);
    ASSERT_EQ (during.events.size(), 3u);
    EXPECT_EQ (during.events[1].second.value, 3.0);
}

TEST_F (ClapWrapper, HostValuesReachJuceListenersOnTheMainThreadAndAreNotEchoed)
{
    struct Recorder : juce::AudioProcessorParameter::Listener
    {
        std::vector<std::thread::id> threads;
        void parameterValueChanged (int, float) override { threads.push_back (std::this_thread::get_id()); }
        void parameterGestureChanged (int, bool) override {}
    } recorder;

    auto* mix = parameter ("mix");
    ASSERT_NE (mix, nullptr);
    mix->addListener (&recorder);
    activate();

    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    EventList events;
    // A host change of mix to 25 at sample 128, in the middle of the 256-sample block.
    events.addValue ("mix", 25.0, 128);
    events.seal();
    OutputList out;
    process (buffer, events, out);

    double value = 0.0;
    ASSERT_TRUE (params->get_value (plugin, clap::paramIdFor ("mix"), &value));
    // The plain value is readable through get_value as soon as the block has run.
    EXPECT_EQ (value, 25.0);
    // No JUCE listener was called during process, on the audio thread.
    EXPECT_TRUE (recorder.threads.empty());

    // One timer tick delivers the change to the listener, on the main thread.
    runTimers (1);
    ASSERT_EQ (recorder.threads.size(), 1u);
    EXPECT_EQ (recorder.threads[0], host.mainThread);
    EXPECT_FLOAT_EQ (mix->convertFrom0to1 (mix->getValue()), 25.0f);

    EventList none;
    none.seal();
    OutputList after;
    process (buffer, none, after);
    // The host's own change does not come back as an output event, and no flush is asked for.
    EXPECT_TRUE (after.events.empty());
    EXPECT_FALSE (host.flushRequested);
    mix->removeListener (&recorder);
}

TEST_F (ClapWrapper, AutomationAndMidiOnTheAudioThreadNeitherLockNorAllocate)
{
    activate (512);
    juce::AudioBuffer<float> buffer (2, 512);
    auto& midiLearn = dynamic_cast<SolvaneProcessor&> (*processor).platform.midiLearn;

    long allocations = 0, locks = 0;

    // The first block warms up whatever is lazily prepared; the counters cover the rest.
    for (int block = 0; block < 24; ++block)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (channel, i, 0.3f * std::sin (0.05f * (float) (block * 512 + i)));

        EventList events;
        // The values cycle with the block number. For block 9: gain 9, trim -1.4, voice 0, os 0,
        // and bypass 1 because 9 % 5 is 4.
        events.addValue ("gain", (double) (block % 11), 17);
        events.addValue ("trim", -5.0 + block * 0.4, 100);
        events.addValue ("voice", (double) (block % 3), 300);
        events.addValue ("os", (double) (block % 3), 0);
        events.addValue ("bypass", block % 5 == 4 ? 1.0 : 0.0, 511);
        // A different controller number in each block, 0 to 23 over the 24 blocks, all with value
        // 64.
        events.addController ((uint8_t) (block % 120), 64, 40);
        events.seal();
        OutputList out;

        // Block 0 runs uncounted, as the warm-up the comment above describes.
        if (block == 0)
        {
            process (buffer, events, out);
            continue;
        }

        // MIDI learn armed on every other block, so the learning path runs as well.
        if (block % 2 == 0)
            midiLearn.armLearn (block % 4 == 0 ? "mix" : "drift");

        // Made after the events and the output list are built, so their allocations stay out of
        // what is counted around process.
        const RealtimeCounter counter;
        ASSERT_EQ (process (buffer, events, out), CLAP_PROCESS_CONTINUE);
        allocations += counter.allocations();
        locks += counter.locks();
    }

    SOLVANE_EXPECT_REALTIME_SAFE (allocations, locks);
    // A controller number other than -1 for mix means a learn armed for mix was completed by an
    // incoming controller.
    EXPECT_NE (midiLearn.ccForParameter ("mix"), -1) << "the controllers reached MIDI learn";
}

TEST_F (ClapWrapper, SwitchFadesAndStateLoadsKeepTheAudioThreadFreeOfLocksAndAllocations)
{
    activate (512);
    auto& platform = dynamic_cast<SolvaneProcessor&> (*processor).platform;
    juce::AudioBuffer<float> buffer (2, 512);
    long allocations = 0, locks = 0;
    int switches = 0;

    // Runs one block of a fixed sine with no input events; counted decides whether its allocations
    // and locks are added to the totals.
    const auto block = [&] (bool counted)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (channel, i, 0.3f * std::sin (0.05f * (float) i));

        EventList events;
        events.seal();

        // The host's own list takes the preset's values as they go out; its room is made
        // here, off the count.
        OutputList out;
        const RealtimeCounter counter;
        ASSERT_EQ (process (buffer, events, out), CLAP_PROCESS_CONTINUE);

        if (counted)
        {
            allocations += counter.allocations();
            locks += counter.locks();
        }
    };

    // An uncounted first block, as in the test above.
    block (false);

    // Preset switches while audio runs (fade out, hold, fade in) and state loads between
    // blocks, the main thread's part done between the blocks.
    const auto saved = [&]
    {
        juce::MemoryBlock blob;
        platform.getState (blob);
        return blob;
    }();

    for (const auto* name : { "Vocal Glow", "Kick Thump", "Fuzz Box" })
    {
        platform.loadFactoryPreset (name);
        // Counts the loads that start a switch; all three presets are expected to.
        switches += platform.isSwitchPending() ? 1 : 0;

        for (int i = 0; i < 8; ++i)
        {
            block (true);
            // Called directly between blocks as the main thread's share of the switch.
            platform.timerCallback();
        }

        // Restores the saved state, followed by one more counted block to cover the load.
        ASSERT_TRUE (platform.setState (saved.getData(), (int) saved.getSize()));
        block (true);
    }

    EXPECT_EQ (switches, 3);
    SOLVANE_EXPECT_REALTIME_SAFE (allocations, locks);
}

TEST_F (ClapWrapper, EditorResizingItselfAsksTheHostButHostSizesAreNotEchoed)
{
    const auto* gui = static_cast<const clap_plugin_gui_t*> (plugin->get_extension (plugin, CLAP_EXT_GUI));
    ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));
    auto* editor = processor->getActiveEditor();
    ASSERT_NE (editor, nullptr);

    // A resize made by the editor itself should reach the host as one request carrying the new
    // size.
    editor->setSize (editor->getWidth() + 20, editor->getHeight() + 10);
    ASSERT_EQ (host.resizeRequests.size(), 1u);
    EXPECT_EQ (host.resizeRequests[0].first, (uint32_t) editor->getWidth());
    EXPECT_EQ (host.resizeRequests[0].second, (uint32_t) editor->getHeight());

    // A size the host sets must not come back to it as a request.
    gui->set_size (plugin, (uint32_t) editor->getWidth() + 5, (uint32_t) editor->getHeight());
    EXPECT_EQ (host.resizeRequests.size(), 1u);

    gui->destroy (plugin);
    // Destroying the GUI removes the processor's editor.
    EXPECT_EQ (processor->getActiveEditor(), nullptr);
}

// The host learns the editor's size and resize rules (limits and aspect ratio follow the
// drawer), and each drawer change asks it for the new size once, with no size on the way.
TEST_F (ClapWrapper, TheEditorReportsItsSizeAndResizeRulesAndTheDrawerResizesTheHostWindow)
{
    const auto* gui = static_cast<const clap_plugin_gui_t*> (plugin->get_extension (plugin, CLAP_EXT_GUI));
    ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));
    auto* editor = dynamic_cast<SolvaneEditor*> (processor->getActiveEditor());
    ASSERT_NE (editor, nullptr);

    uint32_t width = 0, height = 0;
    ASSERT_TRUE (gui->get_size (plugin, &width, &height));
    // The default size of 1000 x 360, with the drawer closed.
    EXPECT_EQ (width, 1000u);
    EXPECT_EQ (height, 360u);
    EXPECT_TRUE (gui->can_resize (plugin));

    clap_gui_resize_hints_t hints {};
    ASSERT_TRUE (gui->get_resize_hints (plugin, &hints));
    EXPECT_TRUE (hints.can_resize_horizontally && hints.can_resize_vertically && hints.preserve_aspect_ratio);
    EXPECT_NEAR ((double) hints.aspect_ratio_width / hints.aspect_ratio_height, 1000.0 / 360.0, 1.0e-4);

    // A size the host proposes becomes the largest of the window's ratio, within 75 % to
    // 200 %, that fits in it.
    const struct
    {
        // Each row is a proposed size and the expected result at ratio 1000:360. 1600 x 900: width
        // decides, 1600 / 2.78 = 576. 1500 x 100: height 100 would give width 278, under 75 %, so
        // 750 x 270. 2000 x 540: height decides, 1500 x 540. 5000 x 5000: capped at 200 %, 2000 x
        // 720. 10 x 10: raised to 750 x 270.
        uint32_t askedWidth, askedHeight, width, height;
    } proposals[] = { { 1600, 900, 1600, 576 }, { 1500, 100, 750, 270 }, { 2000, 540, 1500, 540 },
                      { 5000, 5000, 2000, 720 }, { 10, 10, 750, 270 } };

    for (const auto& proposal : proposals)
    {
        auto w = proposal.askedWidth, h = proposal.askedHeight;
        ASSERT_TRUE (gui->adjust_size (plugin, &w, &h));
        EXPECT_EQ (std::make_pair (w, h), std::make_pair (proposal.width, proposal.height))
            << proposal.askedWidth << " x " << proposal.askedHeight;
    }

    // The new ratio reaches the host before the new size, and no size in between.
    const std::pair<uint32_t, uint32_t> hintsChanged { 0u, 0u };
    // Opening the drawer makes the editor 1000 x 620: a hints change, then one request for the new
    // size.
    editor->getPanel().toggleAdvanced();
    ASSERT_EQ (host.resizeRequests.size(), 2u);
    EXPECT_EQ (host.resizeRequests[0], hintsChanged);
    EXPECT_EQ (host.resizeRequests[1], std::make_pair (1000u, 620u));
    ASSERT_TRUE (gui->get_resize_hints (plugin, &hints));
    EXPECT_NEAR ((double) hints.aspect_ratio_width / hints.aspect_ratio_height, 1000.0 / 620.0, 1.0e-4);

    // The host's own size is taken and remembered as the window scale.
    EXPECT_TRUE (gui->set_size (plugin, 1500, 930));
    EXPECT_EQ (editor->getBounds().getWidth(), 1500);
    EXPECT_FLOAT_EQ (dynamic_cast<SolvaneProcessor&> (*processor).platform.uiScale.load(), 1.5f);
    EXPECT_EQ (host.resizeRequests.size(), 2u);

    editor->getPanel().toggleAdvanced();
    ASSERT_EQ (host.resizeRequests.size(), 4u);
    EXPECT_EQ (host.resizeRequests[2], hintsChanged);
    // Closing the drawer at scale 1.5 asks for 1.5 times 1000 x 360, which is 1500 x 540.
    EXPECT_EQ (host.resizeRequests[3], std::make_pair (1500u, 540u));
    // An explicit scale from the host is refused.
    EXPECT_FALSE (gui->set_scale (plugin, 2.0));
    gui->destroy (plugin);
}

class ClapWrapperInAnEventLoopHost : public ClapWrapper
{
protected:
    void SetUp() override
    {
        // Set before create so the plug-in finds descriptor support when it is initialised.
        host.offerFds = true;
        create();
    }
};

TEST_F (ClapWrapperInAnEventLoopHost, DestroyedWithItsEditorOpenItLeavesNoTimerOrDescriptorBehind)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display (scripts/test runs the tests under xvfb-run)";

    // Bare Xvfb has no window manager: JUCE's windows ask for atoms it lacks, which by
    // Xlib's default would end the test program.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

    // Initialisation left exactly one timer and at least one descriptor registered with the host.
    EXPECT_EQ (host.timersRegistered, 1);
    EXPECT_FALSE (host.fds.empty());

    const auto* gui = static_cast<const clap_plugin_gui_t*> (plugin->get_extension (plugin, CLAP_EXT_GUI));
    ASSERT_TRUE (gui->create (plugin, CLAP_WINDOW_API_X11, false));
    juce::Component window;
    window.setBounds (0, 0, 300, 200);
    window.addToDesktop (0);
    clap_window_t parent {};
    parent.api = CLAP_WINDOW_API_X11;
    // The native handle of a JUCE desktop window serves as the host's parent window.
    parent.x11 = (clap_xwnd) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();
    ASSERT_TRUE (gui->set_parent (plugin, &parent));
    ASSERT_TRUE (gui->show (plugin));
    runTimers (2);

    // No gui->destroy first: the host closes the instance with its editor still showing.
    plugin->destroy (plugin);
    // Cleared so that TearDown does not destroy the instance again.
    plugin = nullptr;

    EXPECT_EQ (host.timersRegistered, 0);
    EXPECT_TRUE (host.fds.empty()) << host.fds.size() << " descriptors still registered";
}

class ClapWrapperWithoutHostTimers : public ClapWrapper
{
protected:
    void SetUp() override
    {
        // Set before create so the plug-in never finds timer support and has to ask for
        // main-thread callbacks instead.
        host.offerTimers = false;
        create();
    }
};

TEST_F (ClapWrapperWithoutHostTimers, AsksForMainThreadCallbacksToRunJuce)
{
    activate();
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    EventList events;
    // A change of os, which in the latency test below changes the latency, so a restart should
    // follow.
    events.addValue ("os", 0.0, 0);
    events.seal();
    OutputList out;
    process (buffer, events, out);

    // The host calls back on its main thread whenever it was asked to.
    for (int i = 0; i < 20 && ! host.restartRequested; ++i)
    {
        // Takes and clears the requests made so far; on_main_thread runs only when asked, in at
        // most 20 rounds 20 ms apart.
        const auto asked = host.callbackRequests.exchange (0);
        juce::Thread::sleep (20);

        if (asked > 0)
            plugin->on_main_thread (plugin);
    }

    EXPECT_TRUE (host.restartRequested);
}

TEST_F (ClapWrapper, LatencyChangesWhileActiveAskForARestartFromTheMainThread)
{
    activate();
    host.restartRequested = false;

    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    EventList events;
    events.addValue ("os", 2.0, 0);
    events.seal();
    OutputList out;
    process (buffer, events, out);
    // The block alone does not request the restart; it comes only once the main-thread work has
    // run.
    EXPECT_FALSE (host.restartRequested);

    runTimers();
    EXPECT_TRUE (host.restartRequested);

    const auto* latency = static_cast<const clap_plugin_latency_t*> (plugin->get_extension (plugin, CLAP_EXT_LATENCY));
    EXPECT_EQ (latency->get (plugin), 49u);

    plugin->stop_processing (plugin);
    plugin->deactivate (plugin);
    active = false;
    // Deactivating and activating again does not call the host's latency changed callback.
    EXPECT_FALSE (host.latencyChanged);
    activate();
    EXPECT_EQ (latency->get (plugin), 61u);

    // Inactive, the host is told directly.
    plugin->deactivate (plugin);
    active = false;
    // Once inactive, a latency change calls the host's latency changed callback directly instead
    // of asking for a restart.
    processor->setLatencySamples (5);
    EXPECT_TRUE (host.latencyChanged);
}
} // namespace
} // namespace solvane::test
