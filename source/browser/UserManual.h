#pragma once

#include <juce_core/juce_core.h>

namespace vandrel::ui
{
// Where a local copy of the user manual may be, in the order tried: "Tarn DSP/SOLVANE" in
// the user's documents folder (XDG), then the system's documentation folder.
juce::Array<juce::File> userManualCandidates();

// Opens the first candidate that exists as a file with the desktop's default application;
// when none exists or none opens, the web address in the default browser (only a
// well-formed https address). False when nothing could be opened.
bool openUserManualFrom (const juce::Array<juce::File>& candidates, const juce::String& onlineAddress);

// The local manual, else the maker's online manual page.
void openUserManual();
} // namespace vandrel::ui
