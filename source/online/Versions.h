#pragma once

#include <juce_core/juce_core.h>

namespace tarn::online
{
// -1, 0 or 1 as version a is older than, the same as or newer than b. Parts split at "."
// compare as integers (leading digits, 0 when none), a missing part counting as 0:
// 1.0.10 is newer than 1.0.2, and 1.0.2.0 equals 1.0.2.
int compareVersions (const juce::String& a, const juce::String& b);
} // namespace tarn::online
