#pragma once

#include "ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace solvane::clap
{
// The 36 parameters as CLAP sees them: stable ids, plain values, the processor's own texts.
//
// Host values arrive on the audio thread, where JUCE's own notification path would take
// the parameter's listener lock. So a host value goes straight into the parameter and
// the store's raw value (both atomics) and is marked; the main thread later tells JUCE's
// listeners (the editor, the store's tree) with `notifyMarked`.
class ParameterBridge
{
public:
    struct Entry
    {
        juce::RangedAudioParameter* parameter = nullptr;
        std::atomic<float>* raw = nullptr;
        clap_id id = CLAP_INVALID_ID;
        bool stepped = false;
        bool bypass = false;
        std::atomic<bool> marked { false };
    };

    ParameterBridge (juce::AudioProcessorValueTreeState& store, const juce::AudioProcessorParameter* bypassParameter);

    uint32_t count() const noexcept;
    bool info (uint32_t index, clap_param_info_t& info) const noexcept;
    bool value (clap_id id, double& plain) const noexcept;
    bool valueToText (clap_id id, double plain, char* display, uint32_t size) const;
    bool textToValue (clap_id id, const char* display, double& plain) const;

    // Any thread, lock-free. The cookie is what `info` handed out, or null.
    void applyFromHost (const clap_event_param_value_t& event) noexcept;

    // Main thread: JUCE's listeners hear of the host values applied since the last call.
    void notifyMarked();

    Entry* find (clap_id id) noexcept;
    const Entry* find (clap_id id) const noexcept;

    // Host-order position of a JUCE parameter, -1 when it is not one of ours.
    int indexOf (const juce::AudioProcessorParameter* parameter) const noexcept;
    const Entry& entry (int index) const noexcept { return entries[(size_t) index]; }

    // The plain value for a normalised one.
    double plainFor (int index, float normalised) const noexcept;

private:
    double clampToRange (const Entry& e, double plain) const noexcept;

    std::array<Entry, 36> entries;
    std::atomic<bool> anyMarked { false };
};
} // namespace solvane::clap
