/*
 * Decides which parameters belong to presets and maps stored value sets onto them. Every operation
 * walks the processor's ranged parameters minus the non-preset IDs. Each target comes from
 * presetTargetValue, which falls back to the default and clamps into range, so resolving, counting
 * and applying all agree on a parameter's target.
 */
#include "PresetValues.h"

#include <cmath>

namespace vandrel
{
namespace
{
template <typename Visit>
void forEachPresetParameter (juce::AudioProcessorValueTreeState& store, Visit&& visit)
{
    for (auto* parameter : store.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (isPresetParameter (*ranged))
                visit (*ranged);
}

bool changes (const juce::RangedAudioParameter& parameter, float target)
{
    // Compared in normalised units with a fixed tolerance, so a change too small to register
    // neither counts nor gets a gesture.
    return std::abs (parameter.convertTo0to1 (target) - parameter.getValue()) > 1.0e-6f;
}
} // namespace

bool isNonPresetParameter (const juce::String& parameterId)
{
    static const juce::StringArray ids { "bypass", "delta", "os", "meter", "cal",
                                         "learnSrc", "group", "driftChan", "driftAuto" };
    // Matched with case, against exact IDs only.
    return ids.contains (parameterId);
}

bool isPresetParameter (const juce::RangedAudioParameter& parameter)
{
    return ! isNonPresetParameter (parameter.getParameterID());
}

bool isPresetMetaKey (const juce::String& name)
{
    static const juce::StringArray keys { "presetName", "presetCategory", "presetTags", "presetDescription" };
    return keys.contains (name);
}

juce::NamedValueSet currentPresetValues (juce::AudioProcessorValueTreeState& store)
{
    juce::NamedValueSet values;

    forEachPresetParameter (store, [&] (juce::RangedAudioParameter& parameter)
    {
        // Stored in the parameter's own units, not normalised.
        values.set (parameter.getParameterID(), (double) parameter.convertFrom0to1 (parameter.getValue()));
    });

    return values;
}

float presetTargetValue (const juce::RangedAudioParameter& parameter, const juce::NamedValueSet& values)
{
    // The default in the parameter's own units is used when the ID is absent, the var has another
    // type, or the value is not finite.
    const auto fallback = (double) parameter.convertFrom0to1 (parameter.getDefaultValue());
    auto target = fallback;

    if (const auto* stored = values.getVarPointer (parameter.getParameterID()))
        if (stored->isInt() || stored->isInt64() || stored->isBool() || stored->isDouble() || stored->isString())
            target = stored->operator double();

    // Catches NaN and infinity read from a file or a string.
    if (! std::isfinite (target))
        target = fallback;

    const auto& range = parameter.getNormalisableRange();
    // Clamped to the range ends but not snapped to its steps; with a range of 0 to 10, a stored 14
    // gives 10.
    return (float) juce::jlimit ((double) range.start, (double) range.end, target);
}

juce::NamedValueSet resolvedPresetValues (juce::AudioProcessorValueTreeState& store, const juce::NamedValueSet& values)
{
    juce::NamedValueSet resolved;

    forEachPresetParameter (store, [&] (juce::RangedAudioParameter& parameter)
    {
        resolved.set (parameter.getParameterID(), (double) presetTargetValue (parameter, values));
    });

    return resolved;
}

int countChangedParameters (juce::AudioProcessorValueTreeState& store, const juce::NamedValueSet& values)
{
    int count = 0;

    forEachPresetParameter (store, [&] (juce::RangedAudioParameter& parameter)
    {
        if (changes (parameter, presetTargetValue (parameter, values)))
            ++count;
    });

    return count;
}

int applyPresetValues (juce::AudioProcessorValueTreeState& store, const juce::NamedValueSet& values)
{
    int count = 0;

    forEachPresetParameter (store, [&] (juce::RangedAudioParameter& parameter)
    {
        const auto target = presetTargetValue (parameter, values);

        if (! changes (parameter, target))
            return;

        // Each changed parameter gets its own begin, set and end, so the host sees one gesture per
        // change. The count returned is the number of parameters moved.
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (target));
        parameter.endChangeGesture();
        ++count;
    });

    return count;
}
} // namespace vandrel
