#pragma once

#include <juce_core/juce_core.h>

namespace tarn::compat
{
// True when both paths name one file on disk (same device and inode), whatever the
// spelling; a case-insensitive volume makes "vocal" and "Vocal" one file, ext4 does not.
bool isSameFile (const juce::File& a, const juce::File& b);

// Renames within one volume and never replaces an existing target. A target that is
// the same file as the source (a change of letter case on a case-insensitive volume)
// is renamed through a temporary name.
bool renameWithoutReplacing (const juce::File& source, const juce::File& target);
} // namespace tarn::compat
