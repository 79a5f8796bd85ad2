// Where MIDI learn joins the Platform: capture on the audio thread, apply on the timer (with
// `applying` set, so controller moves join the open undo step), and the host state's "MIDI"
// child, always written and, when absent from a restored state, clearing the map.
#include "Platform.h"

namespace vandrel
{
void Platform::captureMidi (const juce::MidiBuffer& midi) noexcept
{
    midiLearn.handleMidiForLearn (midi);
}

void Platform::applyPendingMidi()
{
    midiLearn.applyPendingMidi();
}

juce::ValueTree Platform::saveMidiState() const
{
    return midiLearn.saveMidiMap();
}

void Platform::restoreMidiState (const juce::ValueTree& midiTree)
{
    midiLearn.restoreMidiMap (midiTree);
}
} // namespace vandrel
