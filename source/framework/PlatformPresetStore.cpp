// The user preset store through the Platform: each operation runs any queued change first,
// so that none runs after the store has changed, and the identity follows the store.
#include "Platform.h"

#include "FactoryPresets.h"
#include "PresetStore.h"
#include "PresetValues.h"

namespace vandrel
{
namespace
{
constexpr int userBank = 1;
constexpr int fileBank = 2;
} // namespace

PresetData Platform::captureCurrent() const
{
    const auto current = currentIdentity();
    PresetData preset;
    preset.name = current.bank == 0 && current.name == "Init" ? juce::String ("My preset") : current.name;
    preset.values = currentPresetValues (parameters);

    if (current.bank == userBank)
    {
        if (const auto stored = readPresetFile (presetFileFor (current.name)))
            preset.meta = stored->meta;
    }
    else if (current.bank == 0)
    {
        if (const auto index = factoryPresetIndex (current.name); index > 0)
        {
            const auto& factory = factoryPresets()[(size_t) index];
            preset.meta = { factory.category, factory.tags, factory.description };
        }
    }

    return preset;
}

int Platform::savePreset (const juce::String& name, const PresetMeta& meta, bool overwrite)
{
    drainDeferred();

    PresetData preset;
    preset.name = name;
    preset.meta = meta;
    preset.values = currentPresetValues (parameters);
    const auto outcome = saveUserPreset (preset, overwrite);

    if (outcome.result == saved)
        setIdentity ({ outcome.savedName, userBank, currentSlot() }, true);

    return outcome.result;
}

int Platform::saveCurrentUserPreset()
{
    const auto current = currentIdentity();

    if (current.bank != userBank)
        return nameEmpty;

    const auto stored = readPresetFile (presetFileFor (current.name));

    if (! stored.has_value())
        return nameEmpty;

    return savePreset (current.name, stored->meta, true);
}

bool Platform::saveToFile (const juce::File& file)
{
    drainDeferred();

    // The file dialog asked about replacing the name it showed. When the extension is
    // put right here, the path is another one, and a file already there is not replaced.
    const auto path = presetFileWithExtension (file);

    if (path != file && path.exists())
        return false;

    auto preset = captureCurrent();
    preset.name = path.getFileNameWithoutExtension();

    if (! writePresetFile (path, preset))
        return false;

    if (const auto userName = userPresetName (path); userName.isNotEmpty())
        setIdentity ({ userName, userBank, currentSlot() }, true);
    else
        identityBroadcaster.sendChangeMessage();

    return true;
}

bool Platform::renamePreset (const juce::String& oldName, const juce::String& newName)
{
    drainDeferred();
    const auto stored = renameUserPreset (oldName, newName);

    if (stored.isEmpty())
        return false;

    Identity renamed;

    {
        const juce::ScopedLock sl (lock);

        for (auto& slot : slots)
            if (slot.filled && slot.bank == userBank && slot.name == oldName)
                slot.name = stored;

        renamed = identity;
    }

    if (renamed.bank == userBank && renamed.name == oldName)
        renamed.name = stored;

    setIdentity (renamed, true);
    return true;
}

bool Platform::deletePreset (const juce::String& name)
{
    drainDeferred();

    if (! deleteUserPreset (name))
        return false;

    // The sound stays; it is no longer in the store.
    auto current = currentIdentity();

    if (current.bank == userBank && current.name == name)
        current.bank = fileBank;

    setIdentity (current, true);
    return true;
}

bool Platform::editPresetMeta (const juce::String& name, const PresetMeta& meta)
{
    const auto written = updatePresetMeta (name, meta);
    identityBroadcaster.sendChangeMessage();
    return written;
}
} // namespace vandrel
