/*
 * Presents the 36 parameters named in `ids::hostOrder` to a CLAP host. The constructor builds one
 * `Entry` per id, holding its parameter, the store's raw atomic, its hashed CLAP id and its
 * stepped and bypass flags. Lookups by id search linearly. `applyFromHost` writes host values into
 * the atomics and sets per-entry and summary marks, and `notifyMarked` later turns those marks
 * into listener notifications. `info` hands each entry's address to the host as its cookie, and
 * `applyFromHost` checks it when it comes back.
 */
#include "ParameterBridge.h"

#include "ParamIds.h"
#include "framework/BoundedXml.h"
#include "processor/ParameterText.h"

#include <cmath>
#include <cstring>

namespace solvane::clap
{
namespace
{
bool isStepped (const juce::RangedAudioParameter& parameter)
{
    // Choice, bool and int parameters count as stepped; all others are continuous.
    return dynamic_cast<const juce::AudioParameterChoice*> (&parameter) != nullptr
        || dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr
        || dynamic_cast<const juce::AudioParameterInt*> (&parameter) != nullptr;
}

void copyText (const juce::String& text, char* destination, uint32_t size)
{
    // `copyToUTF8` writes at most `size` bytes, including the terminator.
    if (destination == nullptr || size == 0)
        return;

    text.copyToUTF8 (destination, (size_t) size);
}
} // namespace

// This ties the 36-entry array to the id list, so the constructor covers every id exactly once.
static_assert (ids::count == 36);

ParameterBridge::ParameterBridge (juce::AudioProcessorValueTreeState& store,
                                  const juce::AudioProcessorParameter* bypassParameter)
{
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto* textId = ids::hostOrder[i];
        auto& e = entries[i];
        e.parameter = store.getParameter (textId);
        e.raw = store.getRawParameterValue (textId);
        e.id = paramIdFor (textId);
        // This check runs only in debug builds.
        jassert (e.parameter != nullptr && e.raw != nullptr);
        e.stepped = e.parameter != nullptr && isStepped (*e.parameter);
        // The bypass entry is found by pointer identity with the processor's bypass parameter.
        e.bypass = e.parameter != nullptr && e.parameter == bypassParameter;
    }
}

uint32_t ParameterBridge::count() const noexcept
{
    return (uint32_t) entries.size();
}

bool ParameterBridge::info (uint32_t index, clap_param_info_t& out) const noexcept
{
    if (index >= entries.size())
        return false;

    const auto& e = entries[index];
    const auto& range = e.parameter->getNormalisableRange();

    // Zeroing first leaves every field not set below at zero.
    std::memset (&out, 0, sizeof (out));
    out.id = e.id;
    out.flags = CLAP_PARAM_IS_AUTOMATABLE;

    if (e.stepped)
        out.flags |= CLAP_PARAM_IS_STEPPED;

    if (e.bypass)
        out.flags |= CLAP_PARAM_IS_BYPASS | CLAP_PARAM_IS_STEPPED;

    // The cookie is the entry's own address; `applyFromHost` accepts it only if it points inside
    // `entries`.
    out.cookie = const_cast<Entry*> (&e);
    // The name is limited to `CLAP_NAME_SIZE - 1` characters, leaving room for the terminator.
    copyText (e.parameter->getName (CLAP_NAME_SIZE - 1), out.name, CLAP_NAME_SIZE);
    out.module[0] = 0;
    out.min_value = range.start;
    out.max_value = range.end;
    // JUCE keeps the default in normalised form, so it is converted to a plain value for the host.
    out.default_value = e.parameter->convertFrom0to1 (e.parameter->getDefaultValue());
    return true;
}

// Linear search over the 36 entries; an unknown id yields null.
ParameterBridge::Entry* ParameterBridge::find (clap_id id) noexcept
{
    for (auto& e : entries)
        if (e.id == id)
            return &e;

    return nullptr;
}

const ParameterBridge::Entry* ParameterBridge::find (clap_id id) const noexcept
{
    for (const auto& e : entries)
        if (e.id == id)
            return &e;

    return nullptr;
}

int ParameterBridge::indexOf (const juce::AudioProcessorParameter* parameter) const noexcept
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].parameter == parameter)
            return (int) i;

    return -1;
}

double ParameterBridge::plainFor (int index, float normalised) const noexcept
{
    return entries[(size_t) index].parameter->convertFrom0to1 (normalised);
}

bool ParameterBridge::value (clap_id id, double& plain) const noexcept
{
    const auto* e = find (id);

    if (e == nullptr)
        return false;

    // The store's raw value is already plain, so it is returned without conversion.
    plain = e->raw->load (std::memory_order_relaxed);
    return true;
}

double ParameterBridge::clampToRange (const Entry& e, double plain) const noexcept
{
    const auto& range = e.parameter->getNormalisableRange();
    const auto clamped = juce::jlimit ((double) range.start, (double) range.end, plain);
    // After clamping, stepped values are rounded to the nearest integer: with range 0..4, 5.6
    // becomes 4 and 2.6 becomes 3.
    return e.stepped ? std::nearbyint (clamped) : clamped;
}

bool ParameterBridge::valueToText (clap_id id, double plain, char* display, uint32_t size) const
{
    const auto* e = find (id);

    // NaN and infinity are refused before any conversion.
    if (e == nullptr || display == nullptr || size == 0 || ! std::isfinite (plain))
        return false;

    const auto normalised = e->parameter->convertTo0to1 ((float) clampToRange (*e, plain));
    // The text is limited to `size - 1` characters, so the terminator fits.
    copyText (e->parameter->getText (normalised, (int) size - 1), display, size);
    return true;
}

bool ParameterBridge::textToValue (clap_id id, const char* display, double& plain) const
{
    const auto* e = find (id);

    if (e == nullptr || display == nullptr)
        return false;

    // The host's bytes are outside input: JUCE's conversion reads past the end of a
    // truncated UTF-8 sequence, so text that is not well-formed is refused first.
    const auto typed = vandrel::textFromUtf8 (display, std::strlen (display));

    if (! typed.has_value())
        return false;

    // Text that names no value is refused, as the value box ignores it and the VST3 reads
    // it as the value the parameter has now.
    const auto normalised = solvane::valueForText (*e->parameter, *typed);

    if (! normalised.has_value())
        return false;

    // The parser gives a normalised value, which is converted back to a plain one for the host.
    plain = e->parameter->convertFrom0to1 (*normalised);
    return true;
}

void ParameterBridge::applyFromHost (const clap_event_param_value_t& event) noexcept
{
    // The cookie may be null or some other pointer, which the check below handles.
    auto* e = static_cast<Entry*> (event.cookie);

    // A cookie is only trusted when it is one of ours; hosts may also send none.
    if (e < entries.data() || e >= entries.data() + entries.size() || e->id != event.param_id)
        e = find (event.param_id);

    if (e == nullptr || ! std::isfinite (event.value))
        return;

    // The value is clamped and rounded like text input. `setValue` then stores the normalised
    // value without notifying listeners.
    const auto normalised = e->parameter->convertTo0to1 ((float) clampToRange (*e, event.value));
    e->parameter->setValue (normalised);
    // The raw value is derived again from the normalised one, so it matches what the parameter
    // holds after float rounding.
    e->raw->store (e->parameter->convertFrom0to1 (normalised), std::memory_order_relaxed);
    // Each entry's mark is released before the summary flag, so a `notifyMarked` that sees the
    // flag also sees the entry marks.
    e->marked.store (true, std::memory_order_release);
    anyMarked.store (true, std::memory_order_release);
}

void ParameterBridge::notifyMarked()
{
    // The summary flag is cleared before the scan. A host value that arrives during the loop sets
    // it again and is handled on the next call.
    if (! anyMarked.exchange (false, std::memory_order_acq_rel))
        return;

    for (auto& e : entries)
        if (e.marked.exchange (false, std::memory_order_acq_rel))
            e.parameter->sendValueChangedMessageToListeners (e.parameter->getValue());
}
} // namespace solvane::clap
