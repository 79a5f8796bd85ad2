/*
 * Renders a knob's film strip and its soft shadow at a given scale. The constructor converts the
 * part's panel geometry into frame pixels. prepare() then builds everything that stays fixed to
 * the light: the face and chamfer image, the gloss overlay, and a list of skirt pixels with their
 * sub-sample angles. frame() reuses that cache, shading only the knurl and pointer for one
 * rotation before compositing the face and gloss over them, and strip() stacks one frame per
 * angle. shadow() does not use the cache and works in the part's shadow box instead.
 */
#include "KnobArt.h"

#include "ImageTools.h"
#include "Palette.h"

namespace assetgen
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// Screen angle of the light, y down: above right.
constexpr float lightAngle = -0.75f;

// Knobs above 40 panel pixels get a wider face and a longer bare gap at the pointer's inner end.
bool isLarge (const Part& part)
{
    return part.radius > 40.0f;
}

// Clamps t, so levels outside 0..1 settle on one of the two colours.
juce::Colour mix (juce::Colour a, juce::Colour b, float t)
{
    return a.interpolatedWith (b, juce::jlimit (0.0f, 1.0f, t));
}
} // namespace

KnobArt::KnobArt (const Part& p, float s)
    : part (p), scale (s)
{
    width = juce::roundToInt ((float) part.box.getWidth() * scale);
    height = juce::roundToInt ((float) part.box.getHeight() * scale);
    // Centre measured from the box's top-left corner and then scaled; every later pixel position
    // is taken relative to it.
    centre = (part.centre - part.box.getPosition().toFloat()) * scale;
    radius = part.radius * scale;
    faceRadius = radius * (isLarge (part) ? 0.80f : 0.76f);

    // About one ridge per 1.6 panel pixels of circumference: fine, but never finer than the
    // sub-samples can resolve at 1x.
    ridges = juce::jmax (24, juce::roundToInt (2.0f * pi * part.radius / 2.6f));
    // prepare() reads every field set above, so it must come last. With the ridge rule, a part
    // radius of 30 gives 188.5 / 2.6 ≈ 72 ridges, while radius 8 would give 19 and is raised to
    // 24.
    prepare();
}

void KnobArt::prepare()
{
    face = juce::Image (juce::Image::ARGB, width, height, true);
    gloss = juce::Image (juce::Image::ARGB, width, height, true);

    const auto chamfer = juce::jmax (1.0f, 1.3f * scale);
    // Seeded by the part name, so each knob gets its own grain, yet the same name always yields
    // the same pixels.
    const auto seed = (uint32_t) part.name.hashCode();
    const juce::Colour faceDark (0xff4a423e), faceMid (0xff7d736c), faceLight (0xffe2d9cf);

    juce::Image::BitmapData faceData (face, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Sampled at pixel centres. angle is the screen angle with y down; facing is 1 where
            // the pixel lies towards the light and -1 on the opposite side.
            const auto dx = (float) x + 0.5f - centre.x;
            const auto dy = (float) y + 0.5f - centre.y;
            const auto d = std::sqrt (dx * dx + dy * dy);
            const auto angle = std::atan2 (dy, dx);
            const auto facing = std::cos (angle - lightAngle);

            // Face and chamfer extend half a pixel past their edge, so the antialiased rim keeps
            // partial coverage.
            if (d < faceRadius + chamfer + 0.5f)
            {
                juce::Colour c;

                if (d < faceRadius)
                {
                    // Spun aluminium: light runs along the radius that points at the lamp
                    // (and the opposite one), the concentric grain breaks it up.
                    const auto streak = std::pow (std::abs (facing), 10.0f);
                    const auto wide = std::pow (std::abs (facing), 2.0f);
                    // Noise and hash use d / scale, so the grain follows panel distance and lines
                    // up between the 1x and 2x renders.
                    const auto grain = valueNoise (d / scale * 2.2f, 0.0f, seed) - 0.5f;
                    const auto fine = hashUnit ((int) (d / scale * 7.0f), 3, seed) - 0.5f;
                    const auto radial = d / faceRadius;
                    auto level = 0.30f + 0.30f * wide + 0.55f * streak * (0.35f + 0.65f * radial)
                                 + 0.07f * grain + 0.04f * fine;
                    // Darkens the half turned away from the lamp; level may leave 0..1, and mix
                    // clamps it.
                    level *= facing > 0.0f ? 1.0f : 0.82f;
                    c = level < 0.5f ? mix (faceDark, faceMid, level * 2.0f) : mix (faceMid, faceLight, (level - 0.5f) * 2.0f);
                }
                else
                {
                    // Polished chamfer between face and skirt.
                    const auto t = 0.5f + 0.5f * facing;
                    c = mix (juce::Colour (0xff1a1514), juce::Colour (0xfff3ebe2), t * t);
                }

                // Linear edge ramp: a pixel centre exactly on the chamfer's outer edge gets 0.5,
                // and one a pixel further inside gets 1.
                const auto coverage = juce::jlimit (0.0f, 1.0f, faceRadius + chamfer - d + 0.5f);
                faceData.setPixelColour (x, y, c.withAlpha (coverage));
            }

            const auto coverage = juce::jlimit (0.0f, 1.0f, radius - d + 0.5f);

            // Skirt pixels start half a pixel inside the chamfer, so they overlap the face's soft
            // edge; frame() draws the face over them, leaving no gap.
            if (coverage > 0.0f && d > faceRadius + chamfer - 0.5f)
            {
                SkirtPixel pixel;
                pixel.index = y * width + x;
                pixel.coverage = coverage;

                // Nine sub-sample angles and light factors are stored once, so each rotation in
                // frame() only needs the ridge sine.
                for (int sy = 0; sy < 3; ++sy)
                    for (int sx = 0; sx < 3; ++sx)
                    {
                        const auto ax = (float) x + ((float) sx + 0.5f) / 3.0f - centre.x;
                        const auto ay = (float) y + ((float) sy + 0.5f) / 3.0f - centre.y;
                        const auto a = std::atan2 (ay, ax);
                        pixel.angle[sy * 3 + sx] = a;
                        pixel.light[sy * 3 + sx] = std::cos (a - lightAngle);
                    }

                skirt.push_back (pixel);
            }
        }

    // A broad soft gloss on the face towards the light, and a rim light on the skirt's edge.
    juce::Graphics g (gloss);
    // The gloss centre sits 45% of the face radius towards the light, and the radial gradient
    // fades to nothing 0.9 face radii from it.
    const auto spot = centre + juce::Point<float> (std::cos (lightAngle), std::sin (lightAngle)) * faceRadius * 0.45f;
    juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.16f), spot.x, spot.y,
                                juce::Colours::white.withAlpha (0.0f), spot.x + faceRadius * 0.9f, spot.y, true);
    g.setGradientFill (sheen);
    g.fillEllipse (juce::Rectangle<float> (faceRadius * 2.0f, faceRadius * 2.0f).withCentre (centre));

    juce::Path rim;
    // JUCE arcs are measured clockwise from 12 o'clock, so adding π/2 converts the atan2 light
    // angle; the rim spans one radian either side of it.
    rim.addCentredArc (centre.x, centre.y, radius - 0.5f * scale, radius - 0.5f * scale, 0.0f,
                       lightAngle + pi * 0.5f - 1.0f, lightAngle + pi * 0.5f + 1.0f, true);
    g.setColour (juce::Colours::white.withAlpha (0.22f));
    g.strokePath (rim, juce::PathStrokeType (0.8f * scale, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Image KnobArt::frame (float angleDegrees) const
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    const auto turn = juce::degreesToRadians (angleDegrees);

    {
        // Knurled skirt: ridges turn with the knob; each flank is lit by where it faces.
        juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        // Ridge period in pixels sets the contrast. At the usual 2.6 panel-pixel spacing, 1x gives
        // (2.6 - 1.2) / 2.5 = 0.56, and 2x gives a 5.2-pixel period and full contrast.
        const auto period = 2.0f * pi * radius / (float) ridges;             // pixels per ridge
        const auto contrast = juce::jlimit (0.25f, 1.0f, (period - 1.2f) / 2.5f); // fade what cannot be resolved
        const juce::Colour deep (0xff0b0909), body (0xff2b2422), lit (0xffb3a69c);

        for (auto& pixel : skirt)
        {
            float sum = 0.0f;

            for (int i = 0; i < 9; ++i)
            {
                // Subtracting turn rotates the knurl with the knob; averaging the nine sub-samples
                // antialiases ridges finer than a pixel.
                const auto phase = (pixel.angle[i] - turn) * (float) ridges / (2.0f * pi);
                const auto ridge = std::sin (2.0f * pi * phase);
                // The flank that faces the light catches it, the other sits in shade.
                const auto sideLight = juce::jmax (0.0f, pixel.light[i]);
                sum += 0.28f + 0.35f * sideLight + contrast * ridge * (0.18f + 0.30f * sideLight);
            }

            const auto level = sum / 9.0f;
            const auto c = level < 0.3f ? mix (deep, body, level / 0.3f) : mix (body, lit, (level - 0.3f) / 0.7f);
            // Recovers x and y from the stored row-major index.
            const auto x = pixel.index % width;
            const auto y = pixel.index / width;
            data.setPixelColour (x, y, c.withAlpha (pixel.coverage));
        }
    }

    juce::Graphics g (image);
    g.drawImageAt (face, 0, 0);

    // Pointer: an engraved groove filled with orange paint, from near the centre to the chamfer.
    const auto dir = juce::Point<float> (std::sin (turn), -std::cos (turn));
    const auto from = centre + dir * (faceRadius * (isLarge (part) ? 0.34f : 0.18f));
    const auto to = centre + dir * (faceRadius - 1.2f * scale);
    const auto lineWidth = juce::jmax (1.7f * scale, part.radius * scale * 0.085f);
    juce::Path pointer;
    pointer.startNewSubPath (from);
    pointer.lineTo (to);
    const juce::PathStrokeType stroke (lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    // Three strokes: a wider dark groove, the orange paint inside it, then a thin highlight
    // shifted perpendicular to the pointer.
    g.setColour (juce::Colour (0xff1a100b).withAlpha (0.85f));
    g.strokePath (pointer, juce::PathStrokeType (lineWidth + 1.2f * scale, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (colours::orange);
    g.strokePath (pointer, stroke);
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.strokePath (pointer, juce::PathStrokeType (lineWidth * 0.35f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                  juce::AffineTransform::translation (dir.y * lineWidth * 0.2f, -dir.x * lineWidth * 0.2f));

    // Gloss goes last, so the highlights sit over the pointer and skirt alike.
    g.drawImageAt (gloss, 0, 0);
    return image;
}

juce::Image KnobArt::strip() const
{
    std::vector<juce::Image> frames;
    frames.reserve ((size_t) part.frames);

    // Angles run from -135° to +135°; a part with a single frame gets only -135°.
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

    // Knob centre in shadow-box pixels; far is the box's centre, and the cast shadow is pushed
    // towards it.
    const auto knob = (part.centre - part.shadowBox.getPosition().toFloat()) * scale;
    const auto far = juce::Point<float> ((float) w * 0.5f, (float) h * 0.5f);

    auto disc = [&] (std::vector<float>& map, juce::Point<float> c, float r)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto d = c.getDistanceFrom ({ (float) x + 0.5f, (float) y + 0.5f });
                // Antialiased filled disc, using the same half-pixel ramp as the knob outline.
                map[(size_t) (y * w + x)] = juce::jlimit (0.0f, 1.0f, r - d + 0.5f);
            }
    };

    // The contact shadow hugs the knob; the cast shadow falls away from the light.
    disc (contact, knob.translated (-0.05f * radius, 0.07f * radius), radius * 1.03f);
    // The contact disc sits slightly left of and below the knob and is lightly blurred; a frame
    // radius of 40 gives a blur radius of 2.
    blurAlpha (contact, w, h, juce::jmax (1, juce::roundToInt (radius * 0.06f)), 3);
    // The cast disc sits 80% of the way to the box centre and is blurred five times wider; a
    // radius of 40 gives 12.
    disc (cast, knob + (far - knob) * 0.8f, radius * 1.08f);
    blurAlpha (cast, w, h, juce::jmax (1, juce::roundToInt (radius * 0.30f)), 3);

    std::vector<float> alpha ((size_t) (w * h));

    // Screen-combines the two maps: full contact and full cast give 1 - 0.3 × 0.38 = 0.886, so the
    // shadow never becomes fully opaque.
    for (size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = 1.0f - (1.0f - 0.7f * contact[i]) * (1.0f - 0.62f * cast[i]);

    return imageFromAlpha (alpha, w, h, juce::Colour (0xff0a0605));
}
} // namespace assetgen
