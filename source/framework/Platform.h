#pragma once

#include "SwapFade.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace vandrel
{
// The plug-in framework every processor owns: host state, programs and the audio-side
// hooks of click-free switching.
class Platform : public juce::AsyncUpdater
{
public:
    Platform (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& store,
              juce::UndoManager& undoManager);
    ~Platform() override;

    void getState (juce::MemoryBlock& destination);
    void setState (const void* data, int sizeInBytes);

    // Audio thread, at the start of every block.
    void onAudioBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool passedThrough) noexcept;

    void loadProgram (int index, bool addToRecent);

    SwapFade swapFade;
    std::atomic<int> currentProgram { 0 };
    std::atomic<int> pendingProgram { -1 };

private:
    void handleAsyncUpdate() override;

    juce::AudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    juce::UndoManager& undo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Platform)
};
} // namespace vandrel
