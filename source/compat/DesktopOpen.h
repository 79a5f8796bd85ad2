#pragma once

#include <juce_core/juce_core.h>

#include <functional>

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

// Opens a folder in the file manager as openWithDesktop does, and calls onFailure on the
// message thread when that failed: at once when xdg-open is missing or cannot be started, later
// when it ends with an error within a few seconds (it found nothing to open the folder with).
// One still running then has started a file manager it waits for. Message thread.
void openFolder (const juce::File& folder, std::function<void()> onFailure);

// Shows a file in the file manager: xdg-open cannot select a file, so its folder opens
// (a folder opens itself); onFailure as for openFolder.
void revealInFileManager (const juce::File& fileOrFolder, std::function<void()> onFailure);
} // namespace tarn::compat
