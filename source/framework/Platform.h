#pragma once

#include "MidiLearn.h"
#include "PresetFiles.h"
#include "SwapFade.h"
#include "compat/Nonblocking.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <deque>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace vandrel
{
// "user" for 1, "file" for 2, "factory" for anything else.
juce::String presetBankText (int bank);

// 1 for exactly "user", 2 for exactly "file", 0 for any other text.
int presetBankFromText (const juce::String& text);

// An undo step that changes the whole sound (a preset or an A/B switch): undoing or redoing
// it fades like the switch itself.
bool isPresetStepName (const juce::String& transactionName);

// The framework every processor owns: preset identity, A/B slots, undo transactions, the
// click-free switch with its audio-side fade, host programs and the host state.
//
// Threads: the message thread does everything that changes sound or history; the audio
// thread only calls onAudioBlock and processSwitchFade (lock-free); getState, setState and
// setCurrentProgram may come from any host thread. One recursive lock guards identity,
// slots, the queue of deferred changes and the last restored state; it is never held while
// a queued change runs or while the parameter store takes its own lock.
//
// One file per job: Platform.cpp (life, identity, threads), PlatformState.cpp (host state),
// PlatformSwitching.cpp (deferred changes, fade hand-shake, timer), PlatformUndo.cpp,
// PlatformPresets.cpp (loading and stepping), PlatformPresetStore.cpp (save, rename,
// delete), PlatformSlots.cpp, PlatformPrograms.cpp and PlatformMidi.cpp (the MIDI-learn
// seams).
class Platform : public juce::AudioProcessorListener,
                 public juce::Timer,
                 public juce::AsyncUpdater
{
public:
    // The preset the plug-in plays, as the user sees it.
    struct Identity
    {
        juce::String name { "Init" };
        int bank = 0; // 0 factory, 1 user, 2 file
        int slot = 0; // 0 A, 1 B

        bool operator== (const Identity& other) const noexcept;
        bool operator!= (const Identity& other) const noexcept { return ! operator== (other); }
    };

    // One A/B settings slot: preset parameter values in their own units.
    struct Slot
    {
        bool filled = false;
        juce::NamedValueSet values;
        juce::String name;
        int bank = 0;
    };

    // What a preset load switches to.
    struct Target
    {
        juce::NamedValueSet values;
        juce::String name;
        int bank = 0;
    };

    class IdentityAction;

    Platform (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters,
              juce::UndoManager& undoManager);
    ~Platform() override;

    // Tells listeners (the editor) of every identity change and every change of the user
    // preset store made through the Platform. Messages are asynchronous and coalesced.
    juce::ChangeBroadcaster identityBroadcaster;

    // Learned MIDI controllers: captured at the start of every audio block, applied by the
    // timer, saved as the host state's "MIDI" child. The editor arms, forgets and listens.
    MidiLearn midiLearn;

    //==============================================================================
    // Identity (any thread)
    Identity currentIdentity() const;
    juce::String currentName() const;
    int currentBank() const;
    int currentSlot() const;
    void setIdentity (const Identity& newIdentity, bool notifyHost);

    // The host program of an identity: its factory index for a factory preset other than
    // Init, else 0.
    static int programIndexFor (const Identity& identity);

    // The stored editor window scale: 0 for none, else 0.75 to 2.
    void setUiScale (float scale) noexcept;
    std::atomic<float> uiScale { 0.0f };

    // Lock-free: true on JUCE's message thread. Safe to ask on the audio thread, where
    // JUCE's own test would take a lock.
    bool isMessageThread() const noexcept;

    //==============================================================================
    // Host state (any thread). setState returns whether the data was accepted.
    void getState (juce::MemoryBlock& destination);
    bool setState (const void* data, int sizeInBytes);

    //==============================================================================
    // Deferred switching (message thread; onAudioBlock and processSwitchFade on the audio thread)
    void runDeferred (std::function<void()> change, bool wantFade);
    void drainDeferred();
    bool isAudioRunning() const;
    bool isSwitchPending() const noexcept { return switchPending; }

    void onAudioBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool passThrough) noexcept SOLVANE_NONBLOCKING;
    void processSwitchFade (juce::AudioBuffer<float>& buffer, int latencySamples, double gapMs) noexcept SOLVANE_NONBLOCKING;

    // 33 ms, 2 ms while a switch is pending.
    void timerCallback() override;

    SwapFade swapFade;

    //==============================================================================
    // Undo (message thread)
    void closeTransaction();
    void performUndoable (const juce::NamedValueSet& values, const Identity& newIdentity, const juce::String& name);
    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;
    void syncTreeFromParameters();

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex) override;

    //==============================================================================
    // Presets (message thread)
    void applyTarget (const Target& target);
    bool loadProgram (int factoryIndex, bool pushToRecent);
    bool loadInit();
    bool loadFactoryPreset (const juce::String& name);
    bool loadUserPreset (const juce::String& name);
    bool loadFromFile (const juce::File& file);
    void step (int direction);
    std::optional<Target> stepTarget (int direction);

    // A/B slots (message thread; copyLabel on any thread)
    void selectSlot (int slot);
    void copySlotToOther();
    juce::String copyLabel() const;
    Slot captureSlot() const;

    // The user preset store (message thread). savePreset gives 0 saved, 1 name exists,
    // 2 bad name, 3 failed.
    PresetData captureCurrent() const;
    int savePreset (const juce::String& name, const PresetMeta& meta, bool overwrite);
    int saveCurrentUserPreset();
    bool saveToFile (const juce::File& file);
    bool renamePreset (const juce::String& oldName, const juce::String& newName);
    bool deletePreset (const juce::String& name);
    bool editPresetMeta (const juce::String& name, const PresetMeta& meta);

    //==============================================================================
    // Host programs (any thread). A change on any thread but the message thread is only
    // recorded; the timer loads it.
    int getNumPrograms() const noexcept { return numPrograms; }
    int getCurrentProgram() const noexcept { return currentProgram.load(); }
    void setCurrentProgram (int index);
    static juce::String factoryProgramName (int index);

private:
    struct PendingRestore;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    // Completes, on the message thread, a state restored on another thread.
    void handleAsyncUpdate() override;

    // State (PlatformState.cpp)
    void applyRestoredValues (const std::vector<float>& targets);
    void completeRestore (const PendingRestore& restore);
    void finishRestoreOnMessageThread();

    // Switching (PlatformSwitching.cpp)
    void runAsWriter (const std::function<void()>& work);
    void completePendingSwitch();

    // Undo (PlatformUndo.cpp)
    void splitLongTransaction();

    // Presets and slots
    void load (const Target& target);
    void switchToSlot (int slot);
    void takePendingProgram();

    // The MIDI-learn seams (PlatformMidi.cpp): capture on the audio thread, apply on the
    // timer, and the "MIDI" child of the host state.
    void captureMidi (const juce::MidiBuffer& midi) noexcept;
    void applyPendingMidi();
    juce::ValueTree saveMidiState() const;
    void restoreMidiState (const juce::ValueTree& midiTree);

    juce::AudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    juce::UndoManager& undoManager;
    const juce::Identifier stateType;

    juce::CriticalSection lock;
    Identity identity;
    Slot slots[2];
    juce::ValueTree lastRestored;
    std::deque<std::function<void()>> deferred;

    std::atomic<int> currentProgram { 0 };
    std::atomic<int> pendingProgram { -1 };
    std::atomic<bool> applying { false };
    std::atomic<int> openGestures { 0 };

    // Message thread only.
    bool switchPending = false;
    int requestedSwitch = 0;
    double switchRequestMs = 0.0;

    // Written by the audio thread, read by the message thread.
    std::atomic<double> lastBlockMs { -1.0e12 };
    std::atomic<double> blockMs { 0.0 };
    std::atomic<bool> lastBlockPassedThrough { false };
    std::atomic<bool> skipFade { false };

    // Work on the message thread that may set parameters (a queued change, a restore being
    // completed) and is running now; a state restored meanwhile on another thread is applied
    // again afterwards, since that work may have run over it (under `lock`).
    int writersRunning = 0;
    std::unique_ptr<PendingRestore> pendingRestore;

    std::atomic<std::thread::id> messageThread {};
    juce::Array<juce::RangedAudioParameter*> rangedParameters;
    std::atomic<float>* bypassValue = nullptr;
    const int numPrograms;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Platform)
};
} // namespace vandrel
