#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tarn
{
// An embedded SVG looked up by its file name ("wordmark-cream.svg"), as a drawable; null when
// no embedded file has that name or its data is no SVG.
std::unique_ptr<juce::Drawable> loadDrawableResource (const juce::String& fileName);
} // namespace tarn
