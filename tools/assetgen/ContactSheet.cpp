/*
 * Renders two review images from the plug-in's own drawing routines, without a host: the full
 * panel over its background photograph, and a grid of every knob at three frames. panel loads each
 * part image from the assets folder by stem, scale suffix and extension, and draws through
 * vandrel::ui in the panel's order, then the learn part, needle, read-outs and drawer chevron.
 * knobs measures every knob in a first pass, then draws one labelled column per knob from its
 * filmstrip and shadow. Both draw in layout units under a scale transform, so the output's pixel
 * size is the layout size times scale.
 */
#include "ContactSheet.h"

#include "Palette.h"

namespace assetgen
{
namespace
{
// Frames are stacked vertically; e.g. a 6400-pixel strip of 128 frames gives 50-pixel frames, and
// index 64 starts at y 3200. Integer division drops any remainder rows, and jmax keeps a zero
// frame count from dividing by zero.
juce::Image frameOf (const juce::Image& strip, int frames, int index)
{
    const auto height = strip.getHeight() / juce::jmax (1, frames);
    return strip.getClippedImage ({ 0, index * height, strip.getWidth(), height });
}

// A pointer, or null when the name is absent, so a missing strip or shadow is skipped instead of
// being inserted into the map.
const juce::Image* find (const std::map<juce::String, juce::Image>& images, const juce::String& name)
{
    const auto it = images.find (name);
    return it == images.end() ? nullptr : &it->second;
}
} // namespace

juce::Image ContactSheet::panel (const Layout& layout, const Fonts& fonts, const juce::File& assets, float scale)
{
    namespace ui = vandrel::ui;

    // A scale above 1.5 selects the _2x files, anything else the _1x files; e.g. scale 2 loads
    // "bg_2x.jpg".
    const auto suffix = scale > 1.5f ? juce::String ("_2x.") : juce::String ("_1x.");
    // The loader captures assets and suffix by reference, so it is only valid inside this call; a
    // missing file decodes to a null image.
    const ui::PartImageSource images = [&] (const juce::String& stem, const juce::String& extension)
    { return juce::ImageFileFormat::loadFrom (assets.getChildFile (stem + suffix + extension)); };

    const auto photo = images ("bg", "jpg");

    // A null image tells the caller the photograph is missing.
    if (photo.isNull())
        return {};

    // Converted so the sheet has an alpha channel whatever format the JPEG decoded to.
    auto sheet = photo.convertedToFormat (juce::Image::ARGB);
    juce::Graphics g (sheet);
    // Set before any drawing, so every layout coordinate below is in 1x units and lands on the
    // photograph at its own resolution.
    g.addTransform (juce::AffineTransform::scale (scale));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // The plug-in's own composition, in its drawing order, with every lamp lit.
    const auto& parts = layout.document["parts"];

    for (const auto& control : ui::panelControls())
    {
        // Knobs are drawn at frame 64, the middle row of the knob sheet.
        if (control.kind == ui::knobKind)
            ui::drawKnob (g, ui::PartPlacement::fromJson (parts, control.partName), images, 64);
        else
            ui::drawPart (g, ui::PartPlacement::fromJson (parts, control.partName), images, 1, 1.0f);
    }

    ui::drawPart (g, ui::PartPlacement::fromJson (parts, "learn"), images, 1, 1.0f);

    // The needle is drawn only when the "vu" section parses into a scale.
    if (const auto needle = ui::NeedleScale::fromJson (layout.document["vu"]))
        ui::drawNeedle (g, *needle, -3.0f);

    const auto& readouts = layout.document["readouts"];
    // The JSON size is in pixels; ui::readoutPointsPerPixel turns it into points for pointFont,
    // matching how the plug-in sets its read-outs.
    auto readoutFont = [&] (const char* name)
    {
        return fonts.pointFont (Fonts::condensedBold, (float) readouts[name]["size"] * ui::readoutPointsPerPixel,
                                ui::readoutSpacing);
    };

    ui::drawReadoutText (g, ui::thdReadoutText (0.35f), layout.thdBox, readoutFont ("thd"), colours::orange);
    ui::drawReadoutText (g, ui::channelReadoutText (7.0f), layout.chanBox, readoutFont ("chan"), colours::orange);
    ui::drawDrawerChevron (g, layout.advancedKey, true);
    return sheet;
}

juce::Image ContactSheet::knobs (const Layout& layout, const Fonts& fonts, float scale,
                                 const std::map<juce::String, juce::Image>& strips,
                                 const std::map<juce::String, juce::Image>& shadows)
{
    // First pass: measure the row height and total width before the image can be allocated.
    const auto knobParts = layout.knobs();
    const int frameIndices[] = { 0, 64, 127 };
    const auto label = 20.0f;
    const auto gap = 12.0f;
    auto rowHeight = 0.0f, totalWidth = gap;

    for (auto* part : knobParts)
    {
        // Rows fit the tallest knob plus 24 units; each column is at least 52 wide so the label
        // fits. E.g. knobs 40 and 80 wide give 12 + (52 + 12) + (80 + 12) = 168.
        rowHeight = juce::jmax (rowHeight, (float) part->box.getHeight() + 24.0f);
        totalWidth += juce::jmax ((float) part->box.getWidth(), 52.0f) + gap;
    }

    // Room for the label strip above three rows; the final true clears the image.
    juce::Image sheet (juce::Image::ARGB, juce::roundToInt (totalWidth * scale),
                       juce::roundToInt ((label + 3.0f * rowHeight) * scale), true);
    juce::Graphics g (sheet);
    // Filled before the transform is added, so the fill covers the whole scaled image.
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

        // Without a strip the column keeps only its label.
        for (int row = 0; strip != nullptr && row < 3; ++row)
        {
            // The translation moves the knob's layout centre onto the cell centre; the shadow box
            // takes the same move, so its offset from the knob is kept.
            const auto centre = juce::Point<float> (x + cell * 0.5f, label + rowHeight * ((float) row + 0.5f));
            const auto move = juce::AffineTransform::translation (centre - part->centre);

            if (shadow != nullptr)
                g.drawImage (*shadow, part->shadowBox.toFloat().transformedBy (move));

            // Row 0, 1 and 2 show frames 0, 64 and 127.
            g.drawImage (frameOf (*strip, part->frames, frameIndices[row]), part->box.toFloat().transformedBy (move));
        }

        x += cell + gap;
    }

    return sheet;
}
} // namespace assetgen
