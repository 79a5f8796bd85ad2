#pragma once

#include "ClapAbi.h"

#include <juce_core/juce_core.h>

#include <array>
#include <mutex>

namespace solvane::clap
{
// Changes made by the plug-in itself (its editor, learn, presets) on their way to the
// host as gesture-begin / value / gesture-end events. Any number of non-audio threads may
// push; the audio thread (or the main thread while inactive) drains into the host's
// output list without locking. A push from inside the audio callback goes to a second,
// audio-only list that the same callback drains.
class OutgoingParamEvents
{
public:
    struct Event
    {
        uint16_t type = CLAP_EVENT_PARAM_VALUE;
        clap_id paramId = 0;
        double value = 0.0;
    };

    // Non-audio threads. False when the queue is full and the event was dropped.
    bool push (const Event& event);

    // Audio thread only, lock-free.
    void pushFromAudioThread (const Event& event) noexcept;

    // The draining thread: hands everything queued to the host, in order.
    void drainInto (const clap_output_events_t* out) noexcept;

private:
    static bool send (const clap_output_events_t* out, const Event& event) noexcept;

    static constexpr int capacity = 1024;

    std::mutex producerLock;
    juce::AbstractFifo fifo { capacity };
    std::array<Event, (size_t) capacity> events {};

    std::array<Event, 256> audioEvents {};
    int numAudioEvents = 0;
};
} // namespace solvane::clap
