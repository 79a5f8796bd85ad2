// Undo transactions on the processor's undo manager, which the parameter store records
// into whenever it flushes parameter values into its tree: one gesture is one step, a
// preset or slot change one named step that also carries the preset identity.
#include "Platform.h"

#include "NumberText.h"
#include "PresetValues.h"
#include "compat/ApproximatelyEqual.h"

#include <cmath>

namespace vandrel
{
namespace
{
// Long runs of automation or mapped controller moves are cut into steps of this many
// changes, so that no single step grows without bound.
constexpr int longestTransaction = 256;

// A value in the store's tree as a float; text is read by our own number reader.
float storedNumber (const juce::var& stored)
{
    return (float) (stored.isString() ? readNumber (stored.toString()) : (double) stored);
}
} // namespace

// The preset identity as an undoable step: undoing a preset load also gives back the
// name, bank and slot that were shown before.
class Platform::IdentityAction : public juce::UndoableAction
{
public:
    IdentityAction (Platform& owner, const Identity& identityBefore, const Identity& identityAfter)
        : platform (owner), before (identityBefore), after (identityAfter)
    {
    }

    bool perform() override
    {
        platform.setIdentity (after, true);
        return true;
    }

    bool undo() override
    {
        platform.setIdentity (before, true);
        return true;
    }

private:
    Platform& platform;
    const Identity before;
    const Identity after;
};

void Platform::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int)
{
    openGestures.fetch_add (1);

    if (! applying.load())
        closeTransaction();
}

void Platform::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int)
{
    auto open = openGestures.load();

    while (open > 0 && ! openGestures.compare_exchange_weak (open, open - 1))
    {
    }

    if (! applying.load())
        closeTransaction();
}

void Platform::closeTransaction()
{
    // Off the message thread (a host's gesture on its own thread) the history stays as it is.
    if (! isMessageThread())
        return;

    // The flush records every changed value in the transaction that is still open.
    parameters.copyState();
    undoManager.beginNewTransaction();
}

void Platform::performUndoable (const juce::NamedValueSet& values, const Identity& newIdentity, const juce::String& name)
{
    closeTransaction();
    undoManager.beginNewTransaction (name);

    const auto wasApplying = applying.exchange (true);
    const auto before = currentIdentity();

    if (before != newIdentity)
        undoManager.perform (new IdentityAction (*this, before, newIdentity));

    for (auto* parameter : rangedParameters)
    {
        if (! isPresetParameter (*parameter))
            continue;

        const auto target = parameter->convertTo0to1 (presetTargetValue (*parameter, values));

        if (std::abs (target - parameter->getValue()) <= sameNormalisedValue)
            continue;

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (target);
        parameter->endChangeGesture();
    }

    applying.store (wasApplying);
    closeTransaction();
}

void Platform::undo()
{
    closeTransaction();
    const auto name = undoManager.getUndoDescription();

    runDeferred ([this]
    {
        if (undoManager.undo())
            syncTreeFromParameters();
    }, isPresetStepName (name));
}

void Platform::redo()
{
    closeTransaction();
    const auto name = undoManager.getRedoDescription();

    runDeferred ([this]
    {
        if (undoManager.redo())
            syncTreeFromParameters();
    }, isPresetStepName (name));
}

bool Platform::canUndo() const
{
    return undoManager.canUndo();
}

bool Platform::canRedo() const
{
    return undoManager.canRedo();
}

void Platform::syncTreeFromParameters()
{
    // An undone value the parameter snapped or clamped is written back as the parameter
    // holds it, so the tree never claims a value the parameter does not have.
    for (auto* parameter : rangedParameters)
    {
        auto child = parameters.state.getChildWithProperty ("id", parameter->getParameterID());

        if (! child.isValid() || ! child.hasProperty ("value"))
            continue;

        const auto storedValue = storedNumber (child["value"]);
        const auto current = parameter->convertFrom0to1 (parameter->getValue());

        if (! tarn::compat::approximatelyEqual (storedValue, current))
            child.setProperty ("value", (double) current, nullptr);
    }
}

void Platform::splitLongTransaction()
{
    if (undoManager.getNumActionsInCurrentTransaction() >= longestTransaction)
        undoManager.beginNewTransaction();
}
} // namespace vandrel
