#pragma once

namespace solvane::test
{
// A plug-in leaves X error handling to its host, and Xlib's default handler ends the
// program on the first error (Xvfb has no window manager, so some window properties
// JUCE sets are refused). Tests that open windows ignore X errors as a host does.
void ignoreXErrors();

// Gives a window the X input focus at once, as a window manager does when another window goes.
void focusAsWindowManager (void* nativeWindow);
} // namespace solvane::test
