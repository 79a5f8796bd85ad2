/*
 * Looks up each host-order ID once, keeping the store's atomic raw value and the default in plain
 * units. The audio thread then reads by index with one relaxed load and falls back to the default
 * when the value is not finite.
 */
#include "RawParameterValues.h"

#include <cmath>

RawParameterValues::RawParameterValues (juce::AudioProcessorValueTreeState& store)
{
    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto* id = solvane::ids::hostOrder[i];
        values[i] = store.getRawParameterValue (id);

        auto* parameter = store.getParameter (id);
        jassert (values[i] != nullptr && parameter != nullptr);
        defaults[i] = parameter->convertFrom0to1 (parameter->getDefaultValue());
    }
}

float RawParameterValues::raw (int index) const noexcept
{
    const auto i = (size_t) index;
    const auto value = values[i]->load (std::memory_order_relaxed);
    return std::isfinite (value) ? value : defaults[i];
}

int RawParameterValues::choice (int index) const noexcept
{
    // Uses the current rounding mode of nearbyint, so 2.5 gives 2.
    return (int) std::nearbyint (raw (index));
}

bool RawParameterValues::on (int index) const noexcept
{
    return raw (index) > 0.5f;
}
