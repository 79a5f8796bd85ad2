#include "ContactSheet.h"

#include "Palette.h"

namespace assetgen
{
namespace
{
juce::Image frameOf (const juce::Image& strip, int frames, int index)
{
    const auto height = strip.getHeight() / juce::jmax (1, frames);
    return strip.getClippedImage ({ 0, index * height, strip.getWidth(), height });
}

const juce::Image* find (const std::map<juce::String, juce::Image>& images, const juce::String& name)
{
    const auto it = images.find (name);
    return it == images.end() ? nullptr : &it->second;
}
} // namespace

juce::Image ContactSheet::panel (const Layout& layout, const juce::Image& photo,
                                 const std::map<juce::String, juce::Image>& strips,
                                 const std::map<juce::String, juce::Image>& shadows)
{
    auto sheet = photo.convertedToFormat (juce::Image::ARGB);
    juce::Graphics g (sheet);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    for (auto& part : layout.parts)
    {
        const auto* strip = find (strips, part.name);

        if (strip == nullptr)
            continue;

        if (part.isKnob)
        {
            if (const auto* shadow = find (shadows, part.name))
                g.drawImage (*shadow, part.shadowBox.toFloat());

            g.drawImage (frameOf (*strip, part.frames, 64), part.box.toFloat());
        }
        else
        {
            g.drawImage (frameOf (*strip, part.frames, 1), part.box.toFloat());
        }
    }

    return sheet;
}

juce::Image ContactSheet::knobs (const Layout& layout, const Fonts& fonts,
                                 const std::map<juce::String, juce::Image>& strips,
                                 const std::map<juce::String, juce::Image>& shadows)
{
    const auto knobParts = layout.knobs();
    const int cell = 140;
    const int label = 24;
    const int frameIndices[] = { 0, 64, 127 };
    juce::Image sheet (juce::Image::ARGB, cell * (int) knobParts.size(), label + cell * 3, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff2f2725));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    for (size_t i = 0; i < knobParts.size(); ++i)
    {
        const auto& part = *knobParts[i];
        const auto x = (float) i * (float) cell;
        g.setColour (colours::cream);
        g.setFont (fonts.font (Fonts::condensedSemiBold, 13.0f, 0.08f));
        g.drawText (part.name, juce::Rectangle<float> (x, 4.0f, (float) cell, 16.0f), juce::Justification::centred, false);

        const auto* strip = find (strips, part.name);
        const auto* shadow = find (shadows, part.name);

        if (strip == nullptr)
            continue;

        for (int row = 0; row < 3; ++row)
        {
            const auto centre = juce::Point<float> (x + (float) cell * 0.5f, (float) label + (float) cell * ((float) row + 0.5f));
            const auto offset = centre - part.centre;
            const auto transform = juce::AffineTransform::translation (offset);

            if (shadow != nullptr)
                g.drawImage (*shadow, part.shadowBox.toFloat().transformedBy (transform));

            g.drawImage (frameOf (*strip, part.frames, frameIndices[row]), part.box.toFloat().transformedBy (transform));
        }
    }

    return sheet;
}
} // namespace assetgen
