#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tarn
{
// The popup menus' font: Barlow Condensed Bold, 11.5 points, spacing 0.12.
juce::Font menuFont();

// One line of menu text in Barlow Condensed Bold at the size, with a dark shadow one pixel
// above it; ends in an ellipsis when it does not fit. Symbols Barlow lacks come from the
// symbol typeface.
void drawMenuText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                   juce::Justification justification, juce::Colour colour, float size);

// The glass panel behind a popup menu: warm gradient, scan lines, a glow from the top left,
// a top highlight and a double outline.
void drawMenuPanel (juce::Graphics& g, juce::Rectangle<float> area);

// A popup menu's whole window: the panel, and where the window cannot be transparent (an X
// server without a compositor, where JUCE makes menu windows opaque) the corners outside its
// rounded outline filled with the menu's own background, not left to what the window held.
void drawMenuWindow (juce::Graphics& g, juce::Rectangle<float> area, bool windowIsOpaque);

// A menu entry; the right-hand text is shown as its shortcut text.
juce::PopupMenu::Item makeMenuItem (const juce::String& text, const juce::String& rightText,
                                    std::function<void()> action, bool enabled = true, bool ticked = false);

// An entry that opens a copy of the sub-menu, on a hover or a click.
juce::PopupMenu::Item makeSubMenuItem (const juce::String& text, const juce::PopupMenu& subMenu,
                                       const juce::String& rightText = {});
} // namespace tarn
