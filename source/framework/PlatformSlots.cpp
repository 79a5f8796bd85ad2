// The two A/B settings slots. A slot is filled the first time the other one is left, so A
// and B start equal.
#include "Platform.h"

#include "PresetValues.h"

namespace vandrel
{
void Platform::selectSlot (int slot)
{
    slot = juce::jlimit (0, 1, slot);
    bool wantFade = false;

    {
        const juce::ScopedLock sl (lock);
        wantFade = slots[slot].filled && slot != identity.slot;
    }

    runDeferred ([this, slot] { switchToSlot (slot); }, wantFade);
}

void Platform::switchToSlot (int slot)
{
    // Read when the change runs, not when the key was pressed.
    const auto active = currentSlot();

    if (active == slot)
        return;

    Slot chosen;

    {
        const juce::ScopedLock sl (lock);
        slots[active] = captureSlot();

        if (! slots[slot].filled)
            slots[slot] = slots[active];

        chosen = slots[slot];
    }

    performUndoable (chosen.values, { chosen.name, chosen.bank, slot }, juce::String ("A/B: ") + (slot == 0 ? "A" : "B"));
}

void Platform::copySlotToOther()
{
    runDeferred ([this]
    {
        const juce::ScopedLock sl (lock);
        const auto active = identity.slot;
        slots[active] = captureSlot();
        slots[1 - active] = slots[active];
    }, false);
}

juce::String Platform::copyLabel() const
{
    return juce::String (juce::CharPointer_UTF8 (currentSlot() == 0 ? "A \xe2\x86\x92 B" : "B \xe2\x86\x92 A"));
}

Platform::Slot Platform::captureSlot() const
{
    const auto current = currentIdentity();
    return { true, currentPresetValues (parameters), current.name, current.bank };
}
} // namespace vandrel
