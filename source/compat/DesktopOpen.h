#pragma once

#include <juce_core/juce_core.h>

namespace tarn::compat
{
// The desktop opener as found on PATH ("xdg-open"), or an empty file when none is there.
juce::File findDesktopOpener();

// Opens a file or folder with the desktop's default application through xdg-open,
// started with an argument list (never a shell, so no path can become a command).
// False when xdg-open is missing or cannot be started.
bool openWithDesktop (const juce::File& fileOrFolder);

// Opens a web address in the default browser through xdg-open, the address as one
// argument. Refused (false) unless it is a well-formed https address (WebAddress.h).
bool openWebAddress (const juce::String& address);

// Shows a file in the file manager: xdg-open cannot select a file, so its folder opens
// (a folder opens itself).
bool revealInFileManager (const juce::File& fileOrFolder);
} // namespace tarn::compat
