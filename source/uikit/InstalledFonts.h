#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tarn
{
// The typeface of an installed font that has the character: how a name typed in a script
// the embedded faces lack (Japanese, Chinese, ...) draws as its glyphs rather than as boxes.
// fontconfig orders the installed outline fonts once, the first time any character needs
// it; each character's choice (the first of those fonts that has it) is then kept for the
// process, so painting never asks fontconfig again. Null when no installed font has it.
// Any thread.
juce::Typeface::Ptr installedTypefaceFor (juce::juce_wchar character);
} // namespace tarn
