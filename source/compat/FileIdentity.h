#pragma once

#include <juce_core/juce_core.h>

namespace tarn::compat
{
// True when both paths name one file on disk (same device and inode), whatever the
// spelling; a case-insensitive volume makes "vocal" and "Vocal" one file, ext4 does not.
bool isSameFile (const juce::File& a, const juce::File& b);

// What a file on disk is right now: its identity, modification time and size. JUCE saves
// through a temporary file renamed over the target, so every save gives a new version.
struct FileVersion
{
    juce::uint64 device = 0, inode = 0;
    juce::int64 modifiedSeconds = 0, modifiedNanoseconds = 0, size = -1;

    bool operator== (const FileVersion& other) const noexcept
    {
        return device == other.device && inode == other.inode && modifiedSeconds == other.modifiedSeconds
               && modifiedNanoseconds == other.modifiedNanoseconds && size == other.size;
    }

    bool operator!= (const FileVersion& other) const noexcept { return ! operator== (other); }
};

// The version of a file; all zero with size -1 when it does not exist.
FileVersion versionOf (const juce::File& file);

// Renames within one volume and never replaces an existing target. A target that is
// the same file as the source (a change of letter case on a case-insensitive volume)
// is renamed through a temporary name.
bool renameWithoutReplacing (const juce::File& source, const juce::File& target);
} // namespace tarn::compat
