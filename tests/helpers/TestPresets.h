#pragma once

// A user preset in the presets folder under the test's HOME, with the given metadata and a
// gain of 3.
#include "framework/PresetStore.h"

#include <gtest/gtest.h>

namespace solvane::test
{
inline void saveTestUserPreset (const juce::String& name, const juce::String& category, const juce::StringArray& tags,
                                const juce::String& description)
{
    vandrel::PresetData preset;
    preset.name = name;
    preset.meta = { category, tags, description };
    preset.values.set ("gain", 3.0);
    ASSERT_EQ (vandrel::saveUserPreset (preset, false).result, vandrel::saved);
}
} // namespace solvane::test
