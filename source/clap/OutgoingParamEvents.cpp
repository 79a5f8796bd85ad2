/*
 * Queues the plug-in's parameter events until the host's output list takes them. `push` writes one
 * event into a 1024-slot ring managed by `AbstractFifo`, with a mutex among producers.
 * `pushFromAudioThread` appends to a separate 256-slot array with a plain counter. `drainInto`
 * empties the ring and then that array, so ring events reach the host first. It turns each event
 * into a CLAP value or gesture event.
 */
#include "OutgoingParamEvents.h"

namespace solvane::clap
{
bool OutgoingParamEvents::push (const Event& event)
{
    // `AbstractFifo` supports one writer and one reader, so the mutex serialises writers; the
    // reader in `drainInto` never takes it.
    const std::lock_guard<std::mutex> lock (producerLock);
    // One slot is requested; it lands in whichever block has room, and a full ring gives two empty
    // blocks.
    const auto scope = fifo.write (1);

    if (scope.blockSize1 > 0)
        events[(size_t) scope.startIndex1] = event;
    else if (scope.blockSize2 > 0)
        events[(size_t) scope.startIndex2] = event;
    else
        return false;

    return true;
}

void OutgoingParamEvents::pushFromAudioThread (const Event& event) noexcept
{
    // Beyond 256 events between drains, further audio-thread events are dropped without notice.
    if (numAudioEvents < (int) audioEvents.size())
        audioEvents[(size_t) numAudioEvents++] = event;
}

bool OutgoingParamEvents::send (const clap_output_events_t* out, const Event& event) noexcept
{
    if (event.type == CLAP_EVENT_PARAM_VALUE)
    {
        clap_event_param_value_t value {};
        value.header = { sizeof (value), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
        value.param_id = event.paramId;
        // The -1 values leave note, port, channel and key unspecified.
        value.note_id = -1;
        value.port_index = -1;
        value.channel = -1;
        value.key = -1;
        value.value = event.value;
        return out->try_push (out, &value.header);
    }

    // Any type other than a value is sent as a gesture event with its type passed on unchanged.
    clap_event_param_gesture_t gesture {};
    gesture.header = { sizeof (gesture), 0, CLAP_CORE_EVENT_SPACE_ID, event.type, 0 };
    gesture.param_id = event.paramId;
    return out->try_push (out, &gesture.header);
}

void OutgoingParamEvents::drainInto (const clap_output_events_t* out) noexcept
{
    const auto usable = out != nullptr && out->try_push != nullptr;
    // Reading happens even without a usable list, so the ring is emptied either way.
    const auto scope = fifo.read (fifo.getNumReady());

    // Events the host cannot take are dropped: holding them back would stall the queue,
    // and the host reads the current values again on its next rescan anyway.
    if (usable)
    {
        for (int i = 0; i < scope.blockSize1; ++i)
            send (out, events[(size_t) (scope.startIndex1 + i)]);

        for (int i = 0; i < scope.blockSize2; ++i)
            send (out, events[(size_t) (scope.startIndex2 + i)]);

        for (int i = 0; i < numAudioEvents; ++i)
            send (out, audioEvents[(size_t) i]);
    }

    // The audio list is cleared whether or not its events were sent.
    numAudioEvents = 0;
}
} // namespace solvane::clap
