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

// Number of different colours in an image, a cheap check that something was drawn.
int distinctColours (const juce::Image& image, int limit = 64);
} // namespace solvane::host
