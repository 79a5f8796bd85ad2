#include "Platform.h"

#include "BoundedXml.h"
#include "FactoryPresets.h"
#include "PresetValues.h"

namespace vandrel
{
Platform::Platform (juce::AudioProcessor& owner, juce::AudioProcessorValueTreeState& store,
                    juce::UndoManager& undoManager)
    : processor (owner), parameters (store), undo (undoManager)
{
}

Platform::~Platform()
{
    cancelPendingUpdate();
}

void Platform::getState (juce::MemoryBlock& destination)
{
    if (auto xml = parameters.copyState().createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destination);
}

void Platform::setState (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    if (auto xml = parseBoundedBinaryXml (data, sizeInBytes))
        if (xml->hasTagName (parameters.state.getType()))
            parameters.replaceState (juce::ValueTree::fromXml (*xml));
}

void Platform::onAudioBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&, bool) noexcept
{
}

void Platform::loadProgram (int index, bool)
{
    const auto& presets = factoryPresets();

    if (index < 0 || index >= (int) presets.size())
        return;

    // Parameters the preset leaves out go to their defaults, so Init resets everything.
    applyPresetValues (parameters, factoryValueSet (presets[(size_t) index]));

    currentProgram.store (index);
    juce::ignoreUnused (processor, undo);
}

void Platform::handleAsyncUpdate()
{
    const auto pending = pendingProgram.exchange (-1);

    if (pending != -1 && pending != currentProgram.load())
        loadProgram (pending, false);
}
} // namespace vandrel
