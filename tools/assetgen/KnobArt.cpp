#include "KnobArt.h"

#include "ImageTools.h"
#include "Palette.h"

namespace assetgen
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// The panel is lit from above right; surfaces facing that way catch the light.
constexpr float lightAngle = -0.70f; // radians, screen coordinates (y down)

float lightFacing (float angle)
{
    return std::cos (angle - lightAngle);
}

bool isLarge (const Part& part)
{
    return part.radius > 40.0f;
}

juce::Colour capColour (const Part& part)
{
    return isLarge (part) ? juce::Colour (0xff4a403b) : juce::Colour (0xff3c3431);
}

juce::Colour pointerColour (const Part& part)
{
    return isLarge (part) || part.name == "output" ? colours::orange : colours::cream;
}

float capRatio (const Part& part)
{
    return isLarge (part) ? 0.80f : 0.74f;
}
} // namespace

KnobArt::KnobArt (const Part& p, float s)
    : part (p), scale (s)
{
    centre = (part.centre - part.box.getPosition().toFloat()) * scale;
    radius = part.radius * scale;
    renderStaticLayers();
}

void KnobArt::renderStaticLayers()
{
    const auto w = juce::roundToInt ((float) part.box.getWidth() * scale);
    const auto h = juce::roundToInt ((float) part.box.getHeight() * scale);

    // Skirt: a dark cylinder seen from above, brighter on the lit side.
    body = juce::Image (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (body);
        const auto disc = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
        juce::ColourGradient skirt (juce::Colour (0xff5a4e49), centre.x + radius * 0.7f, centre.y - radius * 0.7f,
                                    juce::Colour (0xff0e0b0b), centre.x - radius * 0.7f, centre.y + radius * 0.7f, false);
        skirt.addColour (0.45, juce::Colour (0xff2a2321));
        g.setGradientFill (skirt);
        g.fillEllipse (disc);
    }

    // Cap: spun metal, concentric grain with the anisotropic streak towards the light.
    const auto capR = radius * capRatio (part);
    cap = juce::Image (juce::Image::ARGB, w, h, true);
    {
        juce::Image::BitmapData data (cap, juce::Image::BitmapData::writeOnly);
        const auto base = capColour (part);
        const auto seed = (uint32_t) part.name.hashCode();

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto dx = (float) x + 0.5f - centre.x;
                const auto dy = (float) y + 0.5f - centre.y;
                const auto d = std::sqrt (dx * dx + dy * dy);
                const auto coverage = juce::jlimit (0.0f, 1.0f, capR - d + 0.5f);

                if (coverage <= 0.0f)
                    continue;

                const auto angle = std::atan2 (dy, dx);
                const auto streak = std::pow (std::abs (std::cos (angle - lightAngle)), 6.0f);
                const auto rings = valueNoise (d / scale * 3.0f, 0.5f, seed) - 0.5f;
                const auto fall = 1.0f - 0.35f * (d / capR);
                auto level = 0.78f * fall + 0.55f * streak + 0.10f * rings;

                // A chamfer catches the light at the cap's rim.
                if (d > capR - 1.6f * scale)
                    level += 0.45f * lightFacing (angle);

                const auto c = base.withMultipliedBrightness (juce::jlimit (0.25f, 3.0f, level));
                data.setPixelColour (x, y, c.withAlpha (coverage));
            }
    }

    // Specular highlight and a soft rim light, fixed to the light.
    sheen = juce::Image (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (sheen);
        const auto spot = centre.translated (radius * 0.32f, -radius * 0.38f);
        juce::ColourGradient glint (juce::Colours::white.withAlpha (0.22f), spot.x, spot.y,
                                    juce::Colours::white.withAlpha (0.0f), spot.x + capR * 0.75f, spot.y, true);
        g.setGradientFill (glint);
        g.fillEllipse (juce::Rectangle<float> (capR * 2.0f, capR * 2.0f).withCentre (centre));

        juce::Path rim;
        rim.addCentredArc (centre.x, centre.y, radius - 0.6f * scale, radius - 0.6f * scale, 0.0f,
                           lightAngle + pi * 0.5f - 1.1f, lightAngle + pi * 0.5f + 1.1f, true);
        g.setColour (juce::Colours::white.withAlpha (0.18f));
        g.strokePath (rim, juce::PathStrokeType (0.9f * scale, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

juce::Image KnobArt::frame (float angleDegrees) const
{
    auto image = body.createCopy();
    juce::Graphics g (image);
    const auto turn = juce::degreesToRadians (angleDegrees);
    const auto capR = radius * capRatio (part);

    // Knurl: ridges on the skirt turn with the knob; each is shaded by where it faces.
    const auto ridges = isLarge (part) ? 60 : (radius / scale > 25.0f ? 44 : 32);

    for (int i = 0; i < ridges; ++i)
    {
        const auto a0 = turn + 2.0f * pi * (float) i / (float) ridges;
        const auto a1 = a0 + 2.0f * pi / (float) ridges * 0.5f;
        const auto mid = (a0 + a1) * 0.5f - pi * 0.5f; // screen angle of the ridge
        const auto facing = lightFacing (mid);

        juce::Path ridge;
        const auto inner = capR + 0.6f * scale;
        const auto outer = radius - 0.4f * scale;
        ridge.startNewSubPath (centre.x + std::sin (a0) * inner, centre.y - std::cos (a0) * inner);
        ridge.lineTo (centre.x + std::sin (a0) * outer, centre.y - std::cos (a0) * outer);
        ridge.lineTo (centre.x + std::sin (a1) * outer, centre.y - std::cos (a1) * outer);
        ridge.lineTo (centre.x + std::sin (a1) * inner, centre.y - std::cos (a1) * inner);
        ridge.closeSubPath();

        g.setColour (facing > 0.0f ? juce::Colours::white.withAlpha (0.05f + 0.16f * facing)
                                   : juce::Colours::black.withAlpha (0.10f - 0.25f * facing));
        g.fillPath (ridge);
    }

    g.drawImageAt (cap, 0, 0);

    // Pointer: an engraved line filled with paint, from near the centre to the cap's edge.
    const auto dir = juce::Point<float> (std::sin (turn), -std::cos (turn));
    const auto from = centre + dir * (capR * (isLarge (part) ? 0.30f : 0.22f));
    const auto to = centre + dir * (capR - 1.4f * scale);
    const auto width = juce::jmax (1.6f * scale, radius * 0.085f);

    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawLine ({ from.translated (0.0f, 0.5f * scale), to.translated (0.0f, 0.5f * scale) }, width + 0.8f * scale);
    g.setColour (pointerColour (part));
    g.drawLine ({ from, to }, width);

    // Skirt notch: the pointer continues as a painted dot on the rim.
    const auto dot = centre + dir * ((capR + radius) * 0.5f);
    g.fillEllipse (juce::Rectangle<float> (width * 1.1f, width * 1.1f).withCentre (dot));

    g.drawImageAt (sheen, 0, 0);
    return image;
}

juce::Image KnobArt::strip() const
{
    std::vector<juce::Image> frames;
    frames.reserve ((size_t) part.frames);

    for (int i = 0; i < part.frames; ++i)
        frames.push_back (frame (knobAngleForFrame (i, part.frames)));

    return stackFrames (frames);
}

juce::Image KnobArt::shadow() const
{
    const auto w = juce::roundToInt ((float) part.shadowBox.getWidth() * scale);
    const auto h = juce::roundToInt ((float) part.shadowBox.getHeight() * scale);
    std::vector<float> contact ((size_t) (w * h), 0.0f);
    std::vector<float> cast ((size_t) (w * h), 0.0f);

    const auto knob = (part.centre - part.shadowBox.getPosition().toFloat()) * scale;
    const auto far = juce::Point<float> ((float) w * 0.5f, (float) h * 0.5f);

    auto disc = [&] (std::vector<float>& map, juce::Point<float> c, float r)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto d = c.getDistanceFrom ({ (float) x + 0.5f, (float) y + 0.5f });
                map[(size_t) (y * w + x)] = juce::jlimit (0.0f, 1.0f, r - d + 0.5f);
            }
    };

    // The contact shadow hugs the knob; the cast shadow falls away from the light.
    disc (contact, knob.translated (-0.06f * radius, 0.08f * radius), radius * 1.02f);
    blurAlpha (contact, w, h, juce::jmax (1, juce::roundToInt (radius * 0.06f)), 3);
    disc (cast, knob + (far - knob) * 0.8f, radius * 1.05f);
    blurAlpha (cast, w, h, juce::jmax (1, juce::roundToInt (radius * 0.28f)), 3);

    std::vector<float> alpha ((size_t) (w * h));

    for (size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = 1.0f - (1.0f - 0.55f * contact[i]) * (1.0f - 0.42f * cast[i]);

    return imageFromAlpha (alpha, w, h, juce::Colour (0xff0a0605));
}
} // namespace assetgen
