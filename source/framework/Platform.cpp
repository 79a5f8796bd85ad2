/*
 * Covers the Platform's life cycle and identity. Construction records the message thread, collects
 * the ranged parameters and the bypass value, listens to the processor and starts the idle timer.
 * Destruction undoes these and drops queued changes under the lock. The identity is copied in and
 * out under the lock. Setting it also maps it to a host program, stores that in currentProgram and
 * sends a message to the identity listeners.
 */
#include "Platform.h"

#include "FactoryPresets.h"
#include "PlatformRestore.h"

namespace vandrel
{
namespace
{
constexpr int idleTimerMs = 33;
constexpr float smallestUiScale = 0.75f;
constexpr float largestUiScale = 2.0f;
} // namespace

juce::String presetBankText (int bank)
{
    // Any bank other than 1 or 2, out-of-range ones included, saves as factory.
    return bank == 1 ? "user" : bank == 2 ? "file" : "factory";
}

int presetBankFromText (const juce::String& text)
{
    return text == "user" ? 1 : text == "file" ? 2 : 0;
}

bool isPresetStepName (const juce::String& transactionName)
{
    return transactionName.startsWith ("Preset: ") || transactionName.startsWith ("A/B: ");
}

bool Platform::Identity::operator== (const Identity& other) const noexcept
{
    return name == other.name && bank == other.bank && slot == other.slot;
}

Platform::Platform (juce::AudioProcessor& owner, juce::AudioProcessorValueTreeState& store,
                    juce::UndoManager& undo)
    : midiLearn (owner),
      processor (owner),
      parameters (store),
      undoManager (undo),
      stateType (store.state.getType()),
      numPrograms ((int) factoryPresets().size())
{
    // Otherwise the stored id stays default-constructed, which matches no running thread.
    if (juce::MessageManager::existsAndIsCurrentThread())
        messageThread.store (std::this_thread::get_id());

    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            rangedParameters.add (ranged);

    bypassValue = parameters.getRawParameterValue ("bypass");

    processor.addListener (this);
    // Steps recorded before the Platform existed cannot be undone through it.
    undoManager.clearUndoHistory();
    startTimer (idleTimerMs);
}

Platform::~Platform()
{
    stopTimer();
    // A pending async update is dropped so handleAsyncUpdate cannot run on a destroyed object.
    cancelPendingUpdate();
    processor.removeListener (this);
    undoManager.clearUndoHistory();

    const juce::ScopedLock sl (lock);
    deferred.clear();
}

bool Platform::isMessageThread() const noexcept
{
    return std::this_thread::get_id() == messageThread.load (std::memory_order_relaxed);
}

Platform::Identity Platform::currentIdentity() const
{
    const juce::ScopedLock sl (lock);
    return identity;
}

juce::String Platform::currentName() const
{
    return currentIdentity().name;
}

int Platform::currentBank() const
{
    return currentIdentity().bank;
}

int Platform::currentSlot() const
{
    return currentIdentity().slot;
}

int Platform::programIndexFor (const Identity& identityToMap)
{
    if (identityToMap.bank != 0)
        return 0;

    // An unknown name gives -1, lifted to 0, so it shows as program 0 like Init.
    return juce::jmax (0, factoryPresetIndex (identityToMap.name));
}

void Platform::setIdentity (const Identity& newIdentity, bool notifyHost)
{
    {
        const juce::ScopedLock sl (lock);
        identity = newIdentity;
    }

    const auto program = programIndexFor (newIdentity);
    // exchange returns the old program, so the host hears only of a real program change.
    const auto previous = currentProgram.exchange (program);
    identityBroadcaster.sendChangeMessage();

    if (notifyHost && program != previous)
        processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (true));
}

void Platform::setUiScale (float scale) noexcept
{
    // Zero or negative stores 0, meaning no scale. Example: 3 is stored as 2 and 0.5 as 0.75.
    uiScale.exchange (scale > 0.0f ? juce::jlimit (smallestUiScale, largestUiScale, scale) : 0.0f);
}
} // namespace vandrel
