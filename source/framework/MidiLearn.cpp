/*
 * Maps MIDI controller numbers to indices in the processor's parameter list, with one atomic slot
 * per controller holding an index or -1. On the audio thread, handleMidiForLearn completes a
 * pending learn and stores each mapped controller's latest value with a flag. On the message
 * thread, applyPendingMidi takes the flags, sets the parameters and reports a map changed by
 * learning. Each new binding first removes its parameter from every slot, so learning and
 * restoring give a parameter at most one controller.
 */
#include "MidiLearn.h"

namespace
{
constexpr int controlChangeStatus = 0xB0;
const juce::Identifier midiTreeType { "MIDI" };
const juce::Identifier ccTreeType { "CC" };
const juce::Identifier ccProperty { "cc" };
const juce::Identifier paramProperty { "param" };

bool isLearnableController (int cc) noexcept
{
    // The unsigned compare also rejects negatives, so the -1 of a missing property is not
    // learnable.
    return (unsigned) cc < (unsigned) MidiLearn::firstModeController;
}
} // namespace

MidiLearn::MidiLearn (juce::AudioProcessor& owner)
    : processor (owner)
{
    for (int cc = 0; cc < numControllers; ++cc)
    {
        map[(size_t) cc].store (-1);
        pendingValue[(size_t) cc].store (0.0f);
        pendingFlag[(size_t) cc].store (false);
    }
}

bool MidiLearn::isValidIndex (int index) const noexcept
{
    // The unsigned compare turns -1 (unmapped or disarmed) into out of range.
    return (unsigned) index < (unsigned) processor.getParameters().size();
}

int MidiLearn::parameterIndex (const juce::String& id) const
{
    const auto& list = processor.getParameters();

    // Parameters without an ID are never found, and the first matching ID wins.
    for (int i = 0; i < list.size(); ++i)
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (list[i]))
            if (withId->paramID == id)
                return i;

    return -1;
}

juce::String MidiLearn::parameterId (int index) const
{
    if (! isValidIndex (index))
        return {};

    if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]))
        return withId->paramID;

    return {};
}

void MidiLearn::armLearn (const juce::String& id)
{
    const auto index = parameterIndex (id);

    if (index < 0)
        return;

    // Arming replaces any parameter armed before, and the next learnable controller message binds
    // to the new one.
    armed.exchange (index);
    broadcaster.sendChangeMessage();
}

void MidiLearn::cancelLearn()
{
    // Only a real disarm sends a message.
    if (armed.exchange (-1) >= 0)
        broadcaster.sendChangeMessage();
}

juce::String MidiLearn::armedParameterId() const
{
    return parameterId (armed.load());
}

void MidiLearn::unmapParameter (int index) noexcept
{
    for (auto& slot : map)
    {
        auto expected = index;
        // compare_exchange clears only slots that hold this index and leaves other slots alone.
        slot.compare_exchange_strong (expected, -1);
    }
}

void MidiLearn::forgetMapping (const juce::String& id)
{
    const auto index = parameterIndex (id);

    if (index < 0)
        return;

    for (auto& slot : map)
    {
        auto expected = index;

        // The search stops at the first hit, since learning and restoring keep a parameter in at
        // most one slot.
        if (slot.compare_exchange_strong (expected, -1))
        {
            broadcaster.sendChangeMessage();
            return;
        }
    }
}

void MidiLearn::clearMappings()
{
    for (auto& slot : map)
        slot.exchange (-1);

    armed.exchange (-1);
    broadcaster.sendChangeMessage();
}

int MidiLearn::ccForParameter (const juce::String& id) const
{
    const auto index = parameterIndex (id);

    if (index < 0)
        return -1;

    for (int cc = 0; cc < numControllers; ++cc)
        if (map[(size_t) cc].load() == index)
            return cc;

    return -1;
}

std::vector<MidiMapping> MidiLearn::mappings() const
{
    std::vector<MidiMapping> result;

    for (int cc = 0; cc < numControllers; ++cc)
    {
        // Unmapped slots and parameters without an ID give an empty ID and are skipped.
        auto id = parameterId (map[(size_t) cc].load());

        if (id.isNotEmpty())
            result.push_back ({ cc, std::move (id) });
    }

    return result;
}

void MidiLearn::handleMidiForLearn (const juce::MidiBuffer& midi) noexcept SOLVANE_NONBLOCKING
{
    for (const auto event : midi)
    {
        // A message needs status, controller and value bytes. The channel nibble is masked off, so
        // every channel counts.
        if (event.numBytes < 3 || (event.data[0] & 0xF0) != controlChangeStatus)
            continue;

        const auto cc = event.data[1] & 0x7F;

        if (! isLearnableController (cc))
            continue;

        // A plain load first, so the exchange runs only while something is armed.
        if (armed.load() >= 0)
        {
            const auto learned = armed.exchange (-1);

            // Only one thread wins the exchange; the parameter loses any earlier
            // controller and this controller loses any earlier parameter.
            if (learned >= 0)
            {
                unmapParameter (learned);
                map[(size_t) cc].exchange (learned);
                mapChanged.exchange (true);
            }
        }

        if (map[(size_t) cc].load() >= 0)
        {
            // Value before flag: whoever takes the flag finds the value that belongs to it.
            pendingValue[(size_t) cc].store ((float) (event.data[2] & 0x7F) / 127.0f);
            pendingFlag[(size_t) cc].store (true);
        }
    }
}

int MidiLearn::applyPendingMidi()
{
    auto& list = processor.getParameters();
    int applied = 0;

    for (int cc = 0; cc < numControllers; ++cc)
    {
        if (! pendingFlag[(size_t) cc].exchange (false))
            continue;

        // The mapping may have gone since the value was captured; the value goes with it.
        const auto index = map[(size_t) cc].load();

        if (! isValidIndex (index))
            continue;

        auto* parameter = list[index];
        const auto value = pendingValue[(size_t) cc].load();
        auto target = value;

        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            target = ranged->convertTo0to1 (ranged->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, value)));

        // Only real changes are sent to the host and counted, each in its own gesture.
        if (! juce::approximatelyEqual (parameter->getValue(), target))
        {
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (target);
            parameter->endChangeGesture();
            ++applied;
        }
    }

    // The audio thread only raises mapChanged, and the message is sent here on the message thread.
    if (mapChanged.exchange (false))
        broadcaster.sendChangeMessage();

    return applied;
}

juce::ValueTree MidiLearn::saveMidiMap() const
{
    // Only mapped controllers get a child, in controller order.
    juce::ValueTree tree (midiTreeType);

    for (const auto& mapping : mappings())
    {
        juce::ValueTree child (ccTreeType);
        child.setProperty (ccProperty, mapping.cc, nullptr);
        child.setProperty (paramProperty, mapping.paramId, nullptr);
        tree.appendChild (child, nullptr);
    }

    return tree;
}

void MidiLearn::restoreMidiMap (const juce::ValueTree& tree)
{
    for (auto& slot : map)
        slot.exchange (-1);

    armed.exchange (-1);

    // Values captured for the old map must not move the new map's parameters at the next
    // apply. Only the flags are dropped: resetting a value could race with a capture that
    // is storing value and flag at this moment and leave its flag with the wrong value.
    for (auto& flag : pendingFlag)
        flag.exchange (false);

    for (const auto& child : tree)
    {
        // A child without a cc reads as -1 and is skipped, as are controllers 120 and up and
        // parameters that are not found.
        const auto cc = child.hasProperty (ccProperty) ? (int) child.getProperty (ccProperty) : -1;
        const auto index = parameterIndex (child.getProperty (paramProperty).toString());

        if (! isLearnableController (cc) || index < 0)
            continue;

        // Later children win. A repeated parameter keeps only its last controller, and a repeated
        // controller keeps only its last parameter.
        unmapParameter (index);
        map[(size_t) cc].exchange (index);
    }

    broadcaster.sendChangeMessage();
}
