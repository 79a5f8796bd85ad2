// Loading presets: every load goes through the click-free switch and becomes one named
// undo step.
#include "Platform.h"

#include "FactoryPresets.h"
#include "PresetLists.h"
#include "PresetValues.h"

namespace vandrel
{
void Platform::load (const Target& target)
{
    // A load that changes no preset parameter has nothing to fade.
    const auto wantFade = countChangedParameters (parameters, target.values) > 0;
    runDeferred ([this, target] { applyTarget (target); }, wantFade);
}

void Platform::applyTarget (const Target& target)
{
    auto newIdentity = currentIdentity();
    newIdentity.name = target.name;
    newIdentity.bank = target.bank;
    performUndoable (target.values, newIdentity, "Preset: " + target.name);
}

bool Platform::loadProgram (int factoryIndex, bool pushToRecent)
{
    const auto& presets = factoryPresets();

    if ((size_t) (unsigned int) factoryIndex >= presets.size())
        return false;

    const auto& preset = presets[(size_t) factoryIndex];
    load ({ factoryValueSet (preset), preset.name, 0 });

    if (pushToRecent && factoryIndex > 0)
        pushRecentPreset (false, preset.name);

    return true;
}

bool Platform::loadInit()
{
    return loadProgram (0, false);
}

bool Platform::loadFactoryPreset (const juce::String& name)
{
    return loadProgram (factoryPresetIndex (name), true);
}
} // namespace vandrel
