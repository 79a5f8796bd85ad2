// Host state: JUCE binary XML of the parameter tree with the preset identity, the window
// scale and the MIDI map, written and read on any host thread.
#include "Platform.h"

#include "BoundedXml.h"
#include "NumberText.h"
#include "PlatformRestore.h"
#include "PresetValues.h"

#include <cmath>
#include <limits>
#include <set>

namespace vandrel
{
namespace
{
const juce::Identifier paramType ("PARAM");
const juce::Identifier midiType ("MIDI");
const juce::Identifier idKey ("id");
const juce::Identifier valueKey ("value");
const juce::Identifier stateVersionKey ("stateVersion");
const juce::Identifier presetNameKey ("presetName");
const juce::Identifier presetBankKey ("presetBank");
const juce::Identifier uiSizeKey ("uiSize");

constexpr int stateVersion = 1;

// A double as a float; beyond the float range it is infinite rather than undefined.
float narrowToFloat (double value) noexcept
{
    constexpr auto largest = (double) std::numeric_limits<float>::max();

    if (std::isnan (value))
        return std::numeric_limits<float>::quiet_NaN();

    if (std::abs (value) > largest)
        return value > 0.0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();

    return (float) value;
}

juce::ValueTree firstParamChild (const juce::ValueTree& tree, const juce::String& id)
{
    for (const auto& child : tree)
        if (child.hasType (paramType) && child[idKey].toString() == id)
            return child;

    return {};
}

float normalisedOf (const juce::RangedAudioParameter& parameter, float plainValue)
{
    return parameter.convertTo0to1 (parameter.getNormalisableRange().snapToLegalValue (plainValue));
}

// The stored text when it still names the parameter's value, so a host gets back exactly
// what it stored; otherwise the current value in the parameter's own units.
juce::var valueToSave (const juce::RangedAudioParameter& parameter, const juce::ValueTree& stored)
{
    const auto current = parameter.getValue();

    if (stored.isValid() && stored.hasProperty (valueKey))
    {
        const auto& text = stored[valueKey];
        const auto value = narrowToFloat (readNumber (text.toString()));

        if (std::isfinite (value) && std::abs (normalisedOf (parameter, value) - current) <= sameNormalisedValue)
            return text;
    }

    return (double) parameter.convertFrom0to1 (current);
}
} // namespace

void Platform::getState (juce::MemoryBlock& destination)
{
    juce::ValueTree restored;
    Identity current;

    {
        const juce::ScopedLock sl (lock);
        restored = lastRestored;
        current = identity;
    }

    juce::ValueTree state (stateType);
    state.setProperty (stateVersionKey, stateVersion, nullptr);
    state.setProperty (presetNameKey, current.name, nullptr);
    state.setProperty (presetBankKey, presetBankText (current.bank), nullptr);

    if (const auto scale = uiScale.load(); scale > 0.0f)
        state.setProperty (uiSizeKey, (double) scale, nullptr);

    std::set<juce::String> known;

    for (auto* parameter : rangedParameters)
    {
        const auto id = parameter->getParameterID();
        known.insert (id);

        juce::ValueTree child (paramType);
        child.setProperty (idKey, id, nullptr);
        child.setProperty (valueKey, valueToSave (*parameter, firstParamChild (restored, id)), nullptr);
        state.appendChild (child, nullptr);
    }

    // Parameters this version does not know travel on until the next accepted state.
    for (const auto& child : restored)
        if (child.hasType (paramType) && known.count (child[idKey].toString()) == 0)
            state.appendChild (child.createCopy(), nullptr);

    state.appendChild (saveMidiState(), nullptr);

    if (const auto xml = state.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destination);
}

bool Platform::setState (const void* data, int sizeInBytes)
{
    pendingProgram.store (-1);

    const auto xml = data != nullptr && sizeInBytes > 0 ? parseBoundedBinaryXml (data, sizeInBytes) : nullptr;

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateType.toString()))
        return false;

    const auto parsed = juce::ValueTree::fromXml (*xml);

    if (! parsed.isValid())
        return false;

    const Identity restoredIdentity { parsed.getProperty (presetNameKey, "Init").toString(),
                                      presetBankFromText (parsed[presetBankKey].toString()), 0 };

    if (const auto scale = narrowToFloat (readNumber (parsed[uiSizeKey].toString())); scale > 0.0f)
        setUiScale (scale);

    // The restored tree: the first "MIDI" child taken out for MIDI learn, and of several
    // "PARAM" children with one known id only the first, the one every step below reads.
    std::set<juce::String> known, seen;

    for (auto* parameter : rangedParameters)
        known.insert (parameter->getParameterID());

    juce::ValueTree tree (stateType);
    tree.copyPropertiesFrom (parsed, nullptr);
    juce::ValueTree midi;

    for (const auto& child : parsed)
    {
        if (child.hasType (midiType) && ! midi.isValid())
        {
            midi = child;
            continue;
        }

        if (child.hasType (paramType))
        {
            const auto id = child[idKey].toString();

            if (known.count (id) > 0 && ! seen.insert (id).second)
                continue;
        }

        tree.appendChild (child.createCopy(), nullptr);
    }

    restoreMidiState (midi);

    for (const auto& key : { stateVersionKey, presetNameKey, presetBankKey, uiSizeKey })
        tree.removeProperty (key, nullptr);

    // Each value kept is a finite number inside its range, in a text any reader reads
    // alike; a parameter the state does not mention, or not with a usable value, goes to
    // its default, as JUCE's store would set it.
    std::vector<float> targets;
    targets.reserve ((size_t) rangedParameters.size());

    for (auto* parameter : rangedParameters)
    {
        auto child = firstParamChild (tree, parameter->getParameterID());

        if (! child.isValid() || ! child.hasProperty (valueKey))
        {
            targets.push_back (parameter->getDefaultValue());
            continue;
        }

        const auto read = readNumberText (child[valueKey].toString());
        const auto value = narrowToFloat (read.value);
        const auto& range = parameter->getNormalisableRange();

        if (! std::isfinite (value))
        {
            child.removeProperty (valueKey, nullptr);
            targets.push_back (parameter->getDefaultValue());
            continue;
        }

        if (value < range.start)
            child.setProperty (valueKey, (double) range.start, nullptr);
        else if (value > range.end)
            child.setProperty (valueKey, (double) range.end, nullptr);
        else if (! read.plain)
            child.setProperty (valueKey, read.value, nullptr);

        targets.push_back (normalisedOf (*parameter, juce::jlimit (range.start, range.end, value)));
    }

    // The undo history and the store's tree belong to the message thread. Elsewhere the
    // parameters take the values at once (a getState on this thread sees them) and the
    // message thread finishes the restore later; nothing here waits for it.
    const auto onMessageThread = juce::MessageManager::existsAndIsCurrentThread();

    {
        const juce::ScopedLock sl (lock);
        deferred.clear();
        slots[0] = {};
        slots[1] = {};
        lastRestored = tree;
        pendingRestore.reset();

        if (! onMessageThread)
            pendingRestore.reset (new PendingRestore { targets, restoredIdentity, writersRunning > 0 });
    }

    // The parameters take the values themselves; the store's tree is never replaced but
    // flushed (below, or by the message thread later). JUCE's replaceState would set
    // parameters while holding the store's lock, to values another thread may have changed
    // in the meantime.
    applyRestoredValues (targets);

    {
        const juce::ScopedLock sl (lock);
        identity = restoredIdentity;
    }

    currentProgram.exchange (programIndexFor (restoredIdentity));
    identityBroadcaster.sendChangeMessage();

    if (onMessageThread)
        finishRestoreOnMessageThread();
    else
        triggerAsyncUpdate();

    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (true));
    return true;
}

void Platform::applyRestoredValues (const std::vector<float>& targets)
{
    // However the host set the values before (its edit controller, audio-thread changes,
    // CLAP events the store has not heard of yet), each ends where the state puts it.
    for (int i = 0; i < rangedParameters.size() && i < (int) targets.size(); ++i)
    {
        auto* parameter = rangedParameters.getUnchecked (i);
        const auto target = targets[(size_t) i];

        if (std::abs (target - parameter->getValue()) > sameNormalisedValue)
            parameter->setValueNotifyingHost (target);
    }
}

void Platform::finishRestoreOnMessageThread()
{
    parameters.copyState();
    undoManager.clearUndoHistory();
    completePendingSwitch();
}

void Platform::handleAsyncUpdate()
{
    std::unique_ptr<PendingRestore> restore;

    {
        const juce::ScopedLock sl (lock);
        restore = std::move (pendingRestore);
    }

    if (restore != nullptr)
        runAsWriter ([&] { completeRestore (*restore); });
}

void Platform::completeRestore (const PendingRestore& restore)
{
    if (restore.reassert)
    {
        applyRestoredValues (restore.targets);

        {
            const juce::ScopedLock sl (lock);
            identity = restore.identity;
        }

        currentProgram.exchange (programIndexFor (restore.identity));
        identityBroadcaster.sendChangeMessage();
    }

    finishRestoreOnMessageThread();
}
} // namespace vandrel
