#pragma once

#include "MidiMapping.h"
#include "compat/Nonblocking.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

// Binds MIDI controllers to parameters. The audio thread captures controller messages into
// lock-free slots; the message thread applies the captured values inside change gestures.
// Parameters are held as indices into the processor's parameter list and saved as IDs.
class MidiLearn
{
public:
    explicit MidiLearn (juce::AudioProcessor& processor);

    static constexpr int numControllers = 128;
    // 120 and up are channel mode messages (all sound off, reset, ...), never learnable.
    static constexpr int firstModeController = 120;

    int parameterIndex (const juce::String& parameterId) const;
    juce::String parameterId (int index) const;

    void armLearn (const juce::String& parameterId);
    void cancelLearn();
    juce::String armedParameterId() const;

    void forgetMapping (const juce::String& parameterId);
    void clearMappings();
    int ccForParameter (const juce::String& parameterId) const;
    std::vector<MidiMapping> mappings() const;

    // Audio thread, at the start of every block: no lock, no allocation.
    void handleMidiForLearn (const juce::MidiBuffer& midi) noexcept SOLVANE_NONBLOCKING;

    // Message thread: moves the mapped parameters to the captured values; returns how many moved.
    int applyPendingMidi();

    juce::ValueTree saveMidiMap() const;
    void restoreMidiMap (const juce::ValueTree& tree);

    // A change message after every change of the map or of the armed parameter.
    juce::ChangeBroadcaster broadcaster;

private:
    bool isValidIndex (int index) const noexcept;
    void unmapParameter (int index) noexcept;

    juce::AudioProcessor& processor;
    std::array<std::atomic<int>, numControllers> map;
    std::array<std::atomic<float>, numControllers> pendingValue;
    std::array<std::atomic<bool>, numControllers> pendingFlag;
    std::atomic<int> armed { -1 };
    std::atomic<bool> mapChanged { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiLearn)
};
