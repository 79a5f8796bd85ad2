#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Painters of the glass widgets: translucent rounded keys and fields in cream washes over the
// dark warm panels. Every text goes through the symbol fallback.
namespace tarn
{
// What a glass key is painted with in one state.
struct GlassKeyColours
{
    juce::Colour fill;
    juce::Colour outline;
    juce::Colour text;
};

GlassKeyColours glassKeyColours (bool highlighted, bool down, bool enabled, bool accent, bool on);

// A rounded glass key with its text centred in Barlow Condensed Bold at fontHeight; an accent
// key is filled with the glass accent, a plain one with a cream wash. Everything fades when
// the key is disabled, and the text drops a pixel while the key is held down.
void drawGlassKey (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, bool highlighted,
                   bool down, bool enabled, bool accent, bool on, float fontHeight);

// The background of a glass text field.
void drawGlassField (juce::Graphics& g, juce::Rectangle<float> area);

// Makes a text editor transparent over a glass field, in the field's font and colours; with
// hasIcon the text starts after room for a symbol the owner draws.
void styleGlassEditor (juce::TextEditor& editor, const juce::String& placeholder, bool hasIcon);

// Where drawTextAnchored puts the text relative to x.
namespace anchor
{
constexpr int left = 0;
constexpr int centre = 1;
constexpr int right = 2;
} // namespace anchor

// One line of text whose left edge (anchor 0), centre (1) or right edge (any other) is at x,
// vertically centred in the height from y, never shortened.
void drawTextAnchored (juce::Graphics& g, const juce::String& text, float x, float y, float height, int anchorKind,
                       const juce::Font& font, juce::Colour colour);

// A tool key's glyph (UTF-8) centred in the area, in the symbol typeface at that height.
void drawToolGlyph (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, const char* glyph,
                    float height);
} // namespace tarn
