// The places where MIDI learn joins the Platform. Until it does, no controller is captured
// or applied, the host state carries an empty "MIDI" child and a restored one is ignored.
#include "Platform.h"

namespace vandrel
{
void Platform::captureMidi (const juce::MidiBuffer&) noexcept
{
}

void Platform::applyPendingMidi()
{
}

juce::ValueTree Platform::saveMidiState() const
{
    return juce::ValueTree ("MIDI");
}

void Platform::restoreMidiState (const juce::ValueTree&)
{
}
} // namespace vandrel
