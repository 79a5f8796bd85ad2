#pragma once

#include "editor/TopBar.h"

#include <stdexcept>

namespace solvane::test
{
// The copy key's two labels.
inline const juce::String aToB = juce::String::fromUTF8 ("A \xe2\x86\x92 B");
inline const juce::String bToA = juce::String::fromUTF8 ("B \xe2\x86\x92 A");

// A key of the top bar by its component name ("prev", "A > B", "menu", ...).
inline juce::Button& topBarKey (tarn::TopBar& bar, const juce::String& name)
{
    for (auto* child : bar.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getName() == name)
            return *button;

    throw std::runtime_error ("no key " + name.toStdString());
}

inline juce::Button& key (tarn::TopBar& bar, const juce::String& name)
{
    return topBarKey (bar, name);
}
} // namespace solvane::test
