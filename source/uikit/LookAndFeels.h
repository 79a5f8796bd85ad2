#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn
{
// The kit's base look: JUCE's widgets in the theme's cool base colours.
class TarnLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TarnLookAndFeel();
};

// The editor's look, and the process default while an editor lives: the base look plus warm
// glass popup menus. Its popup background is not opaque, so JUCE makes menu windows
// transparent outside the rounded panel.
class MenuLook : public TarnLookAndFeel
{
public:
    MenuLook();

    void drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                             const juce::PopupMenu::Options& options) override;
    void drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area, bool isHighlighted,
                                       const juce::PopupMenu::Item& item,
                                       const juce::PopupMenu::Options& options) override;
    void drawPopupMenuSectionHeaderWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                const juce::String& sectionName,
                                                const juce::PopupMenu::Options& options) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                               int& idealWidth, int& idealHeight,
                                               const juce::PopupMenu::Options& options) override;
    int getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options& options) override;
};

// JUCE's default look with the theme's tooltip colours, for the editor's tooltip window.
class TooltipLook : public juce::LookAndFeel_V4
{
public:
    TooltipLook();
};
} // namespace tarn
