#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace solvane::host
{
// What the X server shows of a window, child windows included: the plug-ins' editors
// live in child windows of their own JUCE copies, which no component snapshot reaches.
std::optional<juce::Image> grabWindow (void* nativeWindow);

// The whole X screen: menus and tooltips are windows of their own and may reach past the
// plug-in's window.
std::optional<juce::Image> grabScreen();

// Turns X protocol errors into nothing instead of Xlib's default of ending the process.
// JUCE installs such a handler only for its own applications; a bare X server (Xvfb with
// no window manager) lacks atoms that JUCE's windows ask for.
void ignoreXErrors();

// Number of different colours among all the pixels of an image: an editor that failed to
// paint leaves a handful.
int distinctColours (const juce::Image& image);
} // namespace solvane::host
