// Loading and stepping presets: every load goes through the click-free switch and becomes
// one named undo step.
#include "Platform.h"

#include "FactoryPresets.h"
#include "PresetLists.h"
#include "PresetStore.h"
#include "PresetValues.h"

namespace vandrel
{
namespace
{
constexpr int factoryBank = 0;
constexpr int userBank = 1;
constexpr int fileBank = 2;

Platform::Target factoryTarget (const FactoryPreset& preset)
{
    return { factoryValueSet (preset), preset.name, factoryBank };
}

// One preset the step keys visit.
struct StepEntry
{
    bool user = false;
    juce::String name;
};

// Factory presets in factory order (Init included, hidden ones only while they are shown),
// then the user presets by file name.
std::vector<StepEntry> stepList()
{
    const auto hidden = hiddenPresetList();
    const auto showHidden = showHiddenPresetsSetting();
    std::vector<StepEntry> entries;

    for (const auto& preset : factoryPresets())
        if (showHidden || ! hidden.contains (preset.name))
            entries.push_back ({ false, preset.name });

    for (const auto& name : userPresetNames (listUserPresetFiles()))
        if (name.isNotEmpty())
            entries.push_back ({ true, name });

    return entries;
}
} // namespace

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
    load (factoryTarget (preset));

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

bool Platform::loadUserPreset (const juce::String& name)
{
    return name.isNotEmpty() && loadFromFile (presetFileFor (name));
}

bool Platform::loadFromFile (const juce::File& file)
{
    const auto preset = readPresetFile (file);

    if (! preset.has_value())
        return false;

    // A user preset is known by the name its file goes by; a file elsewhere by the name it
    // carries.
    const auto userName = userPresetName (file);
    const auto user = userName.isNotEmpty();
    const auto name = user ? userName : preset->name.isEmpty() ? file.getFileNameWithoutExtension() : preset->name;
    load ({ preset->values, name, user ? userBank : fileBank });

    if (user)
        pushRecentPreset (true, name);

    return true;
}

void Platform::step (int direction)
{
    runDeferred ([this, direction]
    {
        const auto target = stepTarget (direction);

        if (! target.has_value())
            return;

        applyTarget (*target);

        if (target->bank == userBank || target->name != "Init")
            pushRecentPreset (target->bank == userBank, target->name);
    }, true);
}

std::optional<Platform::Target> Platform::stepTarget (int direction)
{
    // Read when the step runs, not when the key was pressed.
    const auto entries = stepList();
    const auto count = (int) entries.size();

    if (count == 0 || direction == 0)
        return std::nullopt;

    const auto current = currentIdentity();
    const auto currentIsUser = current.bank == userBank;
    int position = direction > 0 ? -1 : 0;

    for (int i = 0; i < count; ++i)
        if (entries[(size_t) i].user == currentIsUser && entries[(size_t) i].name == current.name)
            position = i;

    const auto& entry = entries[(size_t) (((position + direction) % count + count) % count)];

    if (! entry.user)
        return factoryTarget (factoryPresets()[(size_t) factoryPresetIndex (entry.name)]);

    const auto preset = readPresetFile (presetFileFor (entry.name));

    if (! preset.has_value())
        return std::nullopt;

    return Target { preset->values, entry.name, userBank };
}
} // namespace vandrel
