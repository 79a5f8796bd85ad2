#pragma once

#include <juce_core/juce_core.h>

namespace tarn::compat
{
// The desktop's trash folder for this user: $XDG_DATA_HOME/Trash, else
// ~/.local/share/Trash.
juce::File homeTrashFolder();

// Moves a file into the freedesktop trash (files/ plus an info/*.trashinfo record
// naming where it came from), so the desktop can restore it. False when no trash can be
// made or the file cannot be moved there (another volume, for example); the file is
// then untouched.
bool moveToTrash (const juce::File& file);
} // namespace tarn::compat
