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

juce::Image ContactSheet::panel (const Layout& layout, const Fonts& fonts, const juce::Image& photo, float scale,
                                 const std::map<juce::String, juce::Image>& strips,
                                 const std::map<juce::String, juce::Image>& shadows)
{
    auto sheet = photo.convertedToFormat (juce::Image::ARGB);
    juce::Graphics g (sheet);
    g.addTransform (juce::AffineTransform::scale (scale));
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

    // The needle and read-outs, drawn the way the panel draws them over the art.
    const auto& vu = layout.vu;
    const auto angle = juce::degreesToRadians (vu.angleForDb (-3.0f));
    const auto p = vu.pivot;
    const juce::Point<float> tip (p.x + std::sin (angle) * vu.length, p.y - std::cos (angle) * vu.length);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 46));
    g.drawLine (p.x - 1.5f, p.y + 1.8f, tip.x - 1.5f, tip.y + 1.8f, 1.6f);
    g.setColour (juce::Colour (0xff141210));
    g.drawLine (p.x, p.y, tip.x, tip.y, 1.2f);
    g.fillEllipse (p.x - 3.4f, p.y - 3.4f, 6.8f, 6.8f);

    g.setColour (colours::orange);
    g.setFont (fonts.font (Fonts::condensedBold, 13.0f * 1.05f * 1.2f, 0.08f));
    g.drawText ("0.35  %", layout.thdBox, juce::Justification::centred, true);
    g.setFont (fonts.font (Fonts::condensedBold, 12.0f * 1.05f * 1.2f, 0.08f));
    g.drawText ("07", layout.chanBox, juce::Justification::centred, true);

    // The drawer chevron, open.
    if (! layout.advancedKey.isEmpty())
    {
        const auto cx = layout.advancedKey.getRight() - 18.0f;
        const auto cy = layout.advancedKey.getCentreY();
        juce::Path chevron;
        chevron.addTriangle (cx - 4.5f, cy + 2.5f, cx + 4.5f, cy + 2.5f, cx, cy - 3.0f);
        g.setColour (colours::espresso);
        g.fillPath (chevron);
    }

    return sheet;
}

juce::Image ContactSheet::knobs (const Layout& layout, const Fonts& fonts, float scale,
                                 const std::map<juce::String, juce::Image>& strips,
                                 const std::map<juce::String, juce::Image>& shadows)
{
    const auto knobParts = layout.knobs();
    const int frameIndices[] = { 0, 64, 127 };
    const auto label = 20.0f;
    const auto gap = 12.0f;
    auto rowHeight = 0.0f, totalWidth = gap;

    for (auto* part : knobParts)
    {
        rowHeight = juce::jmax (rowHeight, (float) part->box.getHeight() + 24.0f);
        totalWidth += juce::jmax ((float) part->box.getWidth(), 52.0f) + gap;
    }

    juce::Image sheet (juce::Image::ARGB, juce::roundToInt (totalWidth * scale),
                       juce::roundToInt ((label + 3.0f * rowHeight) * scale), true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff2f2725));
    g.addTransform (juce::AffineTransform::scale (scale));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    auto x = gap;

    for (auto* part : knobParts)
    {
        const auto cell = juce::jmax ((float) part->box.getWidth(), 52.0f);
        g.setColour (colours::cream);
        g.setFont (fonts.font (Fonts::condensedSemiBold, 11.0f, 0.06f));
        g.drawText (part->name, juce::Rectangle<float> (x, 4.0f, cell, 13.0f), juce::Justification::centred, false);

        const auto* strip = find (strips, part->name);
        const auto* shadow = find (shadows, part->name);

        for (int row = 0; strip != nullptr && row < 3; ++row)
        {
            const auto centre = juce::Point<float> (x + cell * 0.5f, label + rowHeight * ((float) row + 0.5f));
            const auto move = juce::AffineTransform::translation (centre - part->centre);

            if (shadow != nullptr)
                g.drawImage (*shadow, part->shadowBox.toFloat().transformedBy (move));

            g.drawImage (frameOf (*strip, part->frames, frameIndices[row]), part->box.toFloat().transformedBy (move));
        }

        x += cell + gap;
    }

    return sheet;
}
} // namespace assetgen
