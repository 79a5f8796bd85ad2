// A bounded soak: two linked instances process audio on their own thread while this
// (message) thread throws everything at them in random order: preset loads and steps, user
// presets and preset files saved, loaded, renamed and deleted, host programs, A/B, undo and
// redo, MIDI learn, host automation, state saves and restores, link pushes.
// Nothing may crash, no sample may go non-finite, and under the ThreadSanitizer build
// (scripts/sanitize thread) nothing may race.
#include "framework/FactoryPresets.h"
#include "processor/ParameterIds.h"
#include "processor/SolvaneProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace
{
// Both instances are prepared at this rate and block size, and the audio thread's buffer holds
// exactly blockSize samples per channel, so every processBlock call gets the size prepareToPlay
// announced.
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr auto soakTime = std::chrono::seconds (5);

using Instances = std::array<std::unique_ptr<SolvaneProcessor>, 2>;

// The host's audio thread: both instances in turn, each block with a sine and a few control
// changes, at about the pace of real time.
class AudioThread
{
public:
    // The thread starts last in the body, after running is already true and both MIDI buffers have
    // room, so run() never sees them unset.
    explicit AudioThread (Instances& toRun) : instances (toRun)
    {
        for (auto& midi : midiBuffers)
            midi.ensureSize (1024);

        thread = std::thread ([this] { run(); });
    }

    // Joining here keeps the thread from outliving the instances if the test leaves early; the
    // test declares the instances before this object, so they are destroyed after it.
    ~AudioThread() { stop(); }

    // Calling it twice, as the test and then the destructor do, joins only once, because the
    // thread is no longer joinable after the first join.
    void stop()
    {
        running = false;

        if (thread.joinable())
            thread.join();
    }

    // Written on the audio thread and read by the test after stop(), hence atomic.
    std::atomic<long> blocks { 0 };
    std::atomic<long> nonFiniteSamples { 0 };

private:
    void run()
    {
        // A fixed seed repeats the same control changes on each run; how they interleave with the
        // message thread still varies.
        std::mt19937 random (7);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::int64 position = 0;

        while (running)
        {
            // The buffer is refilled for each instance because processBlock overwrites it in
            // place; both instances get the same input in one pass, since position moves only
            // after both.
            for (size_t i = 0; i < instances.size(); ++i)
            {
                for (int s = 0; s < blockSize; ++s)
                {
                    // 0.0287 radians per sample at 48 kHz is about 219 Hz (0.0287 × 48000 / 2π);
                    // the right channel is the left inverted.
                    const auto sample = 0.3f * (float) std::sin (0.0287 * (double) (position + s));
                    buffer.setSample (0, s, sample);
                    buffer.setSample (1, s, -sample);
                }

                auto& midi = midiBuffers[i];
                midi.clear();

                // Three controller events per block: channel 1 to 16, controller and value 0 to
                // 127, each at a random sample offset inside the block.
                for (int event = 0; event < 3; ++event)
                    midi.addEvent (juce::MidiMessage::controllerEvent (1 + (int) (random() % 16), (int) (random() % 128), (int) (random() % 128)),
                                   (int) (random() % blockSize));

                instances[i]->processBlock (buffer, midi);

                // Non-finite samples are only counted here; the test checks the count once the
                // thread has stopped.
                for (int channel = 0; channel < 2; ++channel)
                    for (int s = 0; s < blockSize; ++s)
                        if (! std::isfinite (buffer.getSample (channel, s)))
                            ++nonFiniteSamples;
            }

            position += blockSize;
            ++blocks;
            // A block of 256 samples stands for about 5.3 ms of audio; the pause leaves the
            // message thread time between passes.
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    Instances& instances;
    std::array<juce::MidiBuffer, 2> midiBuffers;
    std::atomic<bool> running { true };
    std::thread thread;
};

juce::MemoryBlock stateOf (SolvaneProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

// Converts a plain value to 0..1 and sets it through the host path; with asGesture the change is
// wrapped in a begin and end gesture as a dragged control would be. The id must name an existing
// parameter, since the pointer is not checked.
void setPlain (SolvaneProcessor& processor, const char* id, float value, bool asGesture)
{
    auto* parameter = processor.parameters.getParameter (id);

    if (asGesture)
        parameter->beginChangeGesture();

    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));

    if (asGesture)
        parameter->endChangeGesture();
}
} // namespace

TEST (PlatformSoak, EverythingAtOnceAgainstARunningAudioThreadStaysSafeAndFinite)
{
    Instances instances { std::make_unique<SolvaneProcessor>(), std::make_unique<SolvaneProcessor>() };

    // Each instance is prepared, given link group 1 and ticked once, so both have joined the link
    // before audio starts.
    for (auto& instance : instances)
    {
        instance->prepareToPlay (rate, blockSize);
        setPlain (*instance, solvane::ids::group, 1.0f, false);
        instance->linkMember.tick();
    }

    // The pool of states starts with one entry, so case 9 and the host-thread case always have a
    // state to pick; case 10 grows it to at most 8.
    std::vector<juce::MemoryBlock> states { stateOf (*instances[0]) };
    const auto& presets = vandrel::factoryPresets();
    const auto& ids = solvane::ids::hostOrder;
    std::mt19937 random (11);
    // pick(n) gives 0 to n − 1; n must be positive.
    const auto pick = [&random] (int count) { return (int) (random() % (unsigned) count); };

    // A fresh name in the temp directory, so a load that comes before any save meets a missing
    // file; it is deleted after the loop.
    const auto presetFile = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("solvane-soak", ".solvane", false);
    AudioThread audio (instances);
    const auto end = std::chrono::steady_clock::now() + soakTime;
    int operations = 0;

    while (std::chrono::steady_clock::now() < end)
    {
        auto& processor = *instances[(size_t) pick (2)];
        auto& platform = processor.platform;

        // Only four user preset names, so saves, loads, renames and deletes keep hitting the same
        // presets.
        const auto userPreset = "Soak " + juce::String (pick (4));

        // Twenty outcomes: 13 and 19 have no case and fall to default, so the host-thread case
        // comes up twice as often as each other case.
        switch (pick (20))
        {
            case 0:  platform.loadFactoryPreset (presets[(size_t) pick ((int) presets.size())].name); break;
            // Program numbers from −1 to 20, values below zero included.
            case 1:  processor.setCurrentProgram (pick (22) - 1); break;
            case 2:  platform.loadInit(); break;
            case 3:  platform.selectSlot (pick (2)); break;
            case 4:  platform.copySlotToOther(); break;
            case 5:  platform.undo(); break;
            case 6:  platform.redo(); break;
            case 7:  platform.midiLearn.armLearn (ids[(size_t) pick ((int) ids.size())]); break;
            case 8:
                if (pick (4) == 0)
                    platform.midiLearn.clearMappings();
                else
                    platform.midiLearn.forgetMapping (ids[(size_t) pick ((int) ids.size())]);
                break;
            case 9:
            {
                const auto& state = states[(size_t) pick ((int) states.size())];
                processor.setStateInformation (state.getData(), (int) state.getSize());
                break;
            }
            case 10:
                if (states.size() < 8)
                    states.push_back (stateOf (processor));
                else
                    states[(size_t) pick (8)] = stateOf (processor);
                break;
            case 11:
            {
                // A link push: the panel turns a linked control, the member pushes it now.
                const char* linked[] { solvane::ids::gain, solvane::ids::voice, solvane::ids::character, solvane::ids::autoLevel };
                const auto* id = linked[pick (4)];
                auto* parameter = processor.parameters.getParameter (id);
                setPlain (processor, id, parameter->convertFrom0to1 ((float) pick (1001) / 1000.0f), true);
                processor.linkMember.tick();
                break;
            }
            case 12:
            {
                // Host automation of anything but the link group.
                const auto* id = ids[(size_t) pick ((int) ids.size())];

                // The link group is left alone so the two instances stay linked.
                if (juce::String (id) != solvane::ids::group)
                    processor.parameters.getParameter (id)->setValueNotifyingHost ((float) pick (1001) / 1000.0f);
                break;
            }
            case 14: platform.step (pick (2) == 0 ? -1 : 1); break;
            case 15: platform.savePreset (userPreset, {}, pick (2) == 0); break;
            case 16: platform.loadUserPreset (userPreset); break;
            case 17:
                // Half the time the current user preset is saved; otherwise a delete or a rename
                // to one of the four names, which may be the same name.
                if (pick (2) == 0)
                    platform.saveCurrentUserPreset();
                else if (pick (2) == 0)
                    platform.deletePreset (userPreset);
                else
                    platform.renamePreset (userPreset, "Soak " + juce::String (pick (4)));
                break;
            case 18:
                if (pick (2) == 0)
                    platform.saveToFile (presetFile);
                else
                    platform.loadFromFile (presetFile);
                break;
            default:
            {
                // The host's own threads: a program change and a state save and restore.
                const auto& state = states[(size_t) pick ((int) states.size())];
                // Joined at once, so this host thread overlaps only the audio thread, never the
                // message thread.
                std::thread host ([&]
                {
                    processor.setCurrentProgram (1 + pick (18));
                    stateOf (processor);
                    processor.setStateInformation (state.getData(), (int) state.getSize());
                });
                host.join();
                break;
            }
        }

        ++operations;

        // The message loop: Platform and link timers, asynchronous updates, change messages.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    // Stopping first makes the counters final and ends every processBlock call before the
    // instances are checked.
    audio.stop();

    EXPECT_EQ (audio.nonFiniteSamples.load(), 0);
    EXPECT_GT (audio.blocks.load(), 100);
    EXPECT_GT (operations, 200);

    presetFile.deleteFile();

    // The instances are still whole: each gives back a state it accepts.
    for (auto& instance : instances)
    {
        const auto state = stateOf (*instance);
        EXPECT_TRUE (instance->platform.setState (state.getData(), (int) state.getSize()));
    }
}
