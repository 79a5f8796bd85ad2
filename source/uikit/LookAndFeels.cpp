/*
 * Sets the colour ids of the kit's three looks from the palette. The base look takes a full
 * scheme, then amber sliders and ticks; the menu look layers warm translucent popup colours over
 * it. The base and tooltip looks share their tooltip colours through one helper, so both stay
 * alike.
 */
#include "LookAndFeels.h"

#include "Palette.h"

namespace tarn
{
namespace
{
void setTooltipColours (juce::LookAndFeel& look)
{
    look.setColour (juce::TooltipWindow::backgroundColourId, palette::creamLight);
    look.setColour (juce::TooltipWindow::textColourId, palette::ink);
    // A default Colour is transparent black, so the tooltip draws no visible outline.
    look.setColour (juce::TooltipWindow::outlineColourId, juce::Colour());
}
} // namespace

TarnLookAndFeel::TarnLookAndFeel()
{
    // setColourScheme sets every JUCE colour id from the scheme, so the ids below come after.
    setColourScheme ({ palette::navy, palette::slate, palette::navyDeep, palette::steel, palette::paper,
                       palette::steel, palette::navyDeep, palette::amber, palette::paper });

    setColour (juce::Slider::thumbColourId, palette::amber);
    // 153 of 255 leaves the track at 60% opacity.
    setColour (juce::Slider::trackColourId, palette::amber.withAlpha ((juce::uint8) 153));
    setColour (juce::Slider::rotarySliderFillColourId, palette::amber);
    setColour (juce::ToggleButton::tickColourId, palette::amber);
    setTooltipColours (*this);
}

MenuLook::MenuLook()
{
    // 230 of 255 is about 90% opaque.
    setColour (juce::PopupMenu::backgroundColourId, palette::slateWarm.withAlpha ((juce::uint8) 230));
    setColour (juce::PopupMenu::textColourId, palette::paperWarm);
    setColour (juce::PopupMenu::highlightedTextColourId, palette::sand);
    // 13 of 255 is about a 5% cream wash behind the highlighted item.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, palette::cream.withAlpha ((juce::uint8) 13));
}

TooltipLook::TooltipLook()
{
    setTooltipColours (*this);
}
} // namespace tarn
