// The generated panel art against the layout document: every file there, every size and
// frame layout exact, pointers where the scales are printed, lamps that light up where the
// photograph shows them, and the generator repeatable byte for byte.
#include "AssetNames.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <set>

namespace
{
// Every test reads the generated art from this one directory, fixed at build time by
// SOLVANE_ASSET_DIR, so the tests check the files the build made rather than a fresh run, apart
// from the generator test at the end.
const juce::File assetDir { SOLVANE_ASSET_DIR };

using testassets::knobNames;
using testassets::lampNames;
using testassets::logoNames;

// The manifest list becomes a set so it can be compared with a directory listing regardless of
// order; duplicate names would collapse, so the count of 158 checks distinct names.
std::set<juce::String> expectedFileNames()
{
    const auto names = testassets::assetFileNames();
    return { names.begin(), names.end() };
}

// JUCE returns an invalid Image when the file is missing or cannot be decoded, so the tests that
// need a real image check isValid before reading its size.
juce::Image load (const juce::String& name)
{
    return juce::ImageFileFormat::loadFrom (assetDir.getChildFile (name));
}

// The document is parsed again on each call; a parse failure gives a void var, which the first
// layout test catches with isObject.
juce::var layout()
{
    return juce::JSON::parse (assetDir.getChildFile ("ui_layout.json").loadFileAsString());
}

// Layout boxes are [left, top, right, bottom] and this turns them into x, y, width, height,
// rounding to whole pixels; trim's { 208, 162, 259, 213 } becomes x 208, y 162, width 51, height
// 51.
juce::Rectangle<int> box (const juce::var& v)
{
    return juce::Rectangle<float> ((float) v[0], (float) v[1], (float) v[2] - (float) v[0], (float) v[3] - (float) v[1])
        .toNearestInt();
}

// Strips stack their frames top to bottom at equal heights; a 1x trim strip is 51 by 6528 pixels,
// so frame 64 starts at y 3264.
juce::Image frameOf (const juce::Image& strip, int frames, int index)
{
    const auto height = strip.getHeight() / frames;
    return strip.getClippedImage ({ 0, index * height, strip.getWidth(), height });
}

// Rec. 709 weights on channels scaled to 0..1, so white gives 1 and black 0.
float luminance (juce::Colour c)
{
    return 0.2126f * c.getFloatRed() + 0.7152f * c.getFloatGreen() + 0.0722f * c.getFloatBlue();
}

// Mean luminance of the image drawn over a black ground.
float meanLuminance (const juce::Image& image)
{
    // Each pixel counts in proportion to its alpha, as if it were drawn over black, and
    // transparent pixels still count in the divisor, so the mean drops with coverage as well as
    // with colour.
    double sum = 0.0;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
        {
            const auto c = data.getPixelColour (x, y);
            sum += c.getFloatAlpha() * luminance (c);
        }

    return (float) (sum / (data.width * data.height));
}

// One expected entry of the layout's parts; lamps leave shadow zero-filled and it is never read
// for them.
struct PartRow
{
    const char* name;
    bool knob;
    double cx, cy;
    float radius;
    int box[4];
    int shadow[4];
};

// The placement every panel image is drawn to, as the panel reads it.
const PartRow partTable[] = {
    { "trim", true, 234, 187, 19.38f, { 208, 162, 259, 213 }, { 164, 136, 275, 248 } },
    { "tilt", true, 300, 187, 19.38f, { 274, 162, 325, 213 }, { 230, 136, 341, 248 } },
    { "hpf", true, 364, 187, 19.38f, { 338, 162, 389, 213 }, { 294, 136, 405, 248 } },
    { "gain", true, 492, 163, 44.88f, { 433, 106, 549, 222 }, { 330, 46, 587, 303 } },
    { "output", true, 822, 185, 32.64f, { 779, 144, 863, 228 }, { 704, 100, 891, 287 } },
    { "mix", true, 908, 185, 21.42f, { 880, 158, 935, 213 }, { 830, 129, 953, 252 } },
    { "eq0_gain", true, 212.33333333333334, 459, 21.42f, { 184, 432, 240, 487 }, { 135, 403, 258, 526 } },
    { "eq0_freq", true, 270.33333333333337, 459, 15.3f, { 250, 439, 290, 479 }, { 215, 419, 303, 507 } },
    { "eq1_gain", true, 337, 459, 21.42f, { 309, 432, 364, 487 }, { 259, 403, 382, 526 } },
    { "eq1_freq", true, 395, 459, 15.3f, { 375, 439, 415, 479 }, { 339, 419, 428, 507 } },
    { "eq2_gain", true, 461.6666666666667, 459, 21.42f, { 433, 432, 489, 487 }, { 384, 403, 507, 526 } },
    { "eq2_freq", true, 519.6666666666667, 459, 15.3f, { 499, 439, 539, 479 }, { 464, 419, 552, 507 } },
    { "drift", true, 880, 393, 15.3f, { 860, 373, 900, 413 }, { 824, 353, 913, 441 } },
    { "noise", true, 948, 393, 15.3f, { 928, 373, 968, 413 }, { 892, 353, 981, 441 } },
    { "power", false, 168, 195, 13, { 155, 182, 181, 208 }, {} },
    { "voice0", false, 238, 65, 32, { 206, 50, 270, 80 }, {} },
    { "voice1", false, 300, 65, 32, { 268, 50, 332, 80 }, {} },
    { "voice2", false, 362, 65, 32, { 330, 50, 394, 80 }, {} },
    { "char0", false, 314, 101, 17, { 297, 88, 331, 114 }, {} },
    { "char1", false, 346, 101, 17, { 329, 88, 363, 114 }, {} },
    { "char2", false, 378, 101, 17, { 361, 88, 395, 114 }, {} },
    { "autolvl0", false, 814, 81, 23, { 791, 68, 837, 94 }, {} },
    { "autolvl1", false, 858, 81, 23, { 835, 68, 881, 94 }, {} },
    { "autolvl2", false, 902, 81, 23, { 879, 68, 925, 94 }, {} },
    { "micline0", false, 104, 377, 19, { 85, 364, 123, 390 }, {} },
    { "micline1", false, 140, 377, 19, { 121, 364, 159, 390 }, {} },
    { "micz0", false, 104, 409, 19, { 85, 396, 123, 422 }, {} },
    { "micz1", false, 140, 409, 19, { 121, 396, 159, 422 }, {} },
    { "pad", false, 144, 441, 17, { 127, 430, 161, 452 }, {} },
    { "phase", false, 144, 473, 17, { 127, 462, 161, 484 }, {} },
    { "hpfpos0", false, 104, 505, 19, { 85, 492, 123, 518 }, {} },
    { "hpfpos1", false, 140, 505, 19, { 121, 492, 159, 518 }, {} },
    { "eqin", false, 248, 371, 17, { 231, 360, 265, 382 }, {} },
    { "eqpos0", false, 480, 371, 21, { 459, 359, 501, 383 }, {} },
    { "eqpos1", false, 520, 371, 21, { 499, 359, 541, 383 }, {} },
    { "meter0", false, 595, 393, 23, { 572, 380, 618, 406 }, {} },
    { "meter1", false, 639, 393, 23, { 616, 380, 662, 406 }, {} },
    { "meter2", false, 683, 393, 23, { 660, 380, 706, 406 }, {} },
    { "cal0", false, 595, 449, 23, { 572, 436, 618, 462 }, {} },
    { "cal1", false, 639, 449, 23, { 616, 436, 662, 462 }, {} },
    { "cal2", false, 683, 449, 23, { 660, 436, 706, 462 }, {} },
    { "learn", false, 690, 485, 19, { 671, 473, 709, 497 }, {} },
    { "learnsrc0", false, 585, 517, 19, { 566, 504, 604, 530 }, {} },
    { "learnsrc1", false, 621, 517, 19, { 602, 504, 640, 530 }, {} },
    { "learnsrc2", false, 657, 517, 19, { 638, 504, 676, 530 }, {} },
    { "learnsrc3", false, 693, 517, 19, { 674, 504, 712, 530 }, {} },
    { "ms0", false, 754, 377, 15, { 739, 364, 769, 390 }, {} },
    { "ms1", false, 782, 377, 15, { 767, 364, 797, 390 }, {} },
    { "ms2", false, 810, 377, 15, { 795, 364, 825, 390 }, {} },
    { "delta", false, 814, 413, 16, { 798, 402, 830, 424 }, {} },
    { "clip", false, 814, 443, 16, { 798, 432, 830, 454 }, {} },
    { "os0", false, 750, 505, 17, { 733, 492, 767, 518 }, {} },
    { "os1", false, 782, 505, 17, { 765, 492, 799, 518 }, {} },
    { "os2", false, 814, 505, 17, { 797, 492, 831, 518 }, {} },
    { "chauto", false, 956, 483, 17, { 939, 472, 973, 494 }, {} },
    { "link", false, 956, 509, 17, { 939, 498, 973, 520 }, {} },
    { "group0", false, 868, 537, 12.5f, { 855, 525, 881, 549 }, {} },
    { "group1", false, 891, 537, 12.5f, { 878, 525, 904, 549 }, {} },
    { "group2", false, 914, 537, 12.5f, { 901, 525, 927, 549 }, {} },
    { "group3", false, 937, 537, 12.5f, { 924, 525, 950, 549 }, {} },
    { "group4", false, 960, 537, 12.5f, { 947, 525, 973, 549 }, {} },
};

// The ASSERTs here return only from this helper, so a missing or wrong-length array ends this
// comparison while the calling test runs on; the index is printed as i - 1 because i has already
// been stepped past the element.
void expectArray (const juce::var& value, std::initializer_list<double> expected, const juce::String& what)
{
    ASSERT_TRUE (value.isArray()) << what;
    ASSERT_EQ (value.size(), (int) expected.size()) << what;
    int i = 0;

    for (auto e : expected)
        EXPECT_DOUBLE_EQ ((double) value[i++], e) << what << " [" << i - 1 << "]";
}
} // namespace

TEST (AssetManifest, HoldsExactlyTheEmbeddedFiles)
{
    std::set<juce::String> found;

    // Not recursive and files only, so a subfolder in the asset directory neither counts nor fails
    // the match.
    for (auto& entry : juce::RangedDirectoryIterator (assetDir, false, "*", juce::File::findFiles))
        found.insert (entry.getFile().getFileName());

    const auto expected = expectedFileNames();
    // The count is checked on its own so a change in the manifest's length is reported plainly,
    // even when the directory matches the changed list.
    EXPECT_EQ (expected.size(), 158u);
    EXPECT_EQ (found, expected);

    // Hand-written resources are copied unchanged.
    for (auto name : { "ui_layout.json", "wordmark-cream.svg", "tarn-horizontal-reversed.svg" })
    {
        // These three files must match their sources in the resources directory byte for byte.
        juce::MemoryBlock written, source;
        assetDir.getChildFile (name).loadFileAsData (written);
        juce::File (SOLVANE_RESOURCES_DIR).getChildFile (name).loadFileAsData (source);
        EXPECT_TRUE (written == source) << name;
    }
}

TEST (AssetManifest, LayoutDocumentMatchesThePanelTable)
{
    const auto doc = layout();
    ASSERT_TRUE (doc.isObject());

    // Top-level keys in the document's order.
    juce::StringArray keys;

    // The properties keep the order in which the parser met them, so the joined string checks the
    // order of the keys as well as which keys there are.
    for (auto& property : doc.getDynamicObject()->getProperties())
        keys.add (property.name.toString());

    EXPECT_EQ (keys.joinIntoString (","), "size,door,screen,bands,vu,readouts,advanced,parts");
    expectArray (doc["size"], { 1000, 580 }, "size");
    expectArray (doc["door"], { 6, 5, 994, 317 }, "door");
    // The screen entry must be absent, whichever way the lookup reports a missing property.
    EXPECT_TRUE (doc["screen"].isVoid() || doc["screen"].isUndefined() || doc.getProperty ("screen", 1).isVoid());

    const auto bands = doc["bands"];
    ASSERT_EQ (bands.size(), 3);
    EXPECT_EQ (bands[0]["name"].toString(), "LOW");
    // With allOnOneLine set, JUCE writes arrays with ", " between elements, which is the spacing
    // these expected strings spell out.
    EXPECT_EQ (juce::JSON::toString (bands[1]["steps"], true), "[\"360\", \"700\", \"1.6K\", \"3.2K\", \"4.8K\", \"7.2K\"]");
    EXPECT_EQ (juce::JSON::toString (bands[2]["steps"], true), "[\"8K\", \"12K\", \"16K\"]");
    EXPECT_EQ (juce::JSON::toString (bands[0]["steps"], true), "[\"35\", \"60\", \"110\", \"220\"]");

    const auto vu = doc["vu"];
    // The VU needle geometry: pivot, length, the dB range mapped onto a sweep from -46 to +46
    // degrees, and the exponent that shapes that mapping.
    expectArray (vu["pivot"], { 670.0, 162.28 }, "vu.pivot");
    EXPECT_DOUBLE_EQ ((double) vu["length"], 60.0);
    EXPECT_DOUBLE_EQ ((double) vu["tail"], 0.0);
    EXPECT_DOUBLE_EQ ((double) vu["minDb"], -20.0);
    EXPECT_DOUBLE_EQ ((double) vu["spanDb"], 23.0);
    EXPECT_DOUBLE_EQ ((double) vu["startDeg"], -46.0);
    EXPECT_DOUBLE_EQ ((double) vu["spanDeg"], 92.0);
    EXPECT_DOUBLE_EQ ((double) vu["exponent"], 0.75);
    expectArray (vu["face"], { 670, 135, 62 }, "vu.face");

    expectArray (doc["readouts"]["thd"]["box"], { 644, 252, 740, 274 }, "thd");
    EXPECT_EQ ((int) doc["readouts"]["thd"]["size"], 13);
    expectArray (doc["readouts"]["chan"]["box"], { 938, 447, 974, 467 }, "chan");
    EXPECT_EQ ((int) doc["readouts"]["chan"]["size"], 12);
    EXPECT_DOUBLE_EQ ((double) doc["advanced"]["faceHeight"], 320.0);
    expectArray (doc["advanced"]["key"], { 848, 289, 952, 315 }, "advanced.key");

    // Parts are matched by position, so the document must list them in the table's order as well
    // as with its names and numbers.
    const auto& parts = doc["parts"].getDynamicObject()->getProperties();
    ASSERT_EQ (parts.size(), (int) std::size (partTable));

    for (int i = 0; i < parts.size(); ++i)
    {
        const auto& row = partTable[i];
        const auto name = parts.getName (i).toString();
        const auto part = parts.getValueAt (i);
        SCOPED_TRACE (name.toStdString());

        EXPECT_EQ (name, row.name);
        EXPECT_EQ (part["kind"].toString(), row.knob ? "knob" : "lamp");
        // Knobs carry 128 rotation frames; lamps carry two, unlit and lit.
        EXPECT_EQ ((int) part["frames"], row.knob ? 128 : 2);
        expectArray (part["centre"], { row.cx, row.cy }, "centre");
        EXPECT_FLOAT_EQ ((float) part["radius"], row.radius);
        expectArray (part["box"], { (double) row.box[0], (double) row.box[1], (double) row.box[2], (double) row.box[3] }, "box");

        // Only knobs cast a separate shadow image; a lamp with a shadowBox fails here.
        if (row.knob)
            expectArray (part["shadowBox"], { (double) row.shadow[0], (double) row.shadow[1], (double) row.shadow[2], (double) row.shadow[3] }, "shadowBox");
        else
            EXPECT_FALSE (part.hasProperty ("shadowBox"));
    }
}

TEST (AssetManifest, EveryImageHasItsPartsSizeAndTwinAtTwice)
{
    const auto bg1 = load ("bg_1x.jpg");
    const auto bg2 = load ("bg_2x.jpg");
    // The 2x photograph must be exactly twice the 1x one in each direction, matching the 1000 by
    // 580 size in the layout.
    EXPECT_EQ (bg1.getBounds(), juce::Rectangle<int> (0, 0, 1000, 580));
    EXPECT_EQ (bg2.getBounds(), juce::Rectangle<int> (0, 0, 2000, 1160));

    const auto doc = layout();
    const auto& parts = doc["parts"].getDynamicObject()->getProperties();

    for (int i = 0; i < parts.size(); ++i)
    {
        const auto name = parts.getName (i).toString();
        const auto part = parts.getValueAt (i);
        const auto frames = (int) part["frames"];
        const auto frameBox = box (part["box"]);
        SCOPED_TRACE (name.toStdString());

        for (int scale : { 1, 2 })
        {
            // Strips are named name_1x.png and name_2x.png; trim at 2x must be 102 wide and 51 ×
            // 128 × 2 = 13056 tall.
            const auto strip = load (name + "_" + juce::String (scale) + "x.png");
            ASSERT_TRUE (strip.isValid());
            EXPECT_EQ (strip.getWidth(), frameBox.getWidth() * scale);
            EXPECT_EQ (strip.getHeight(), frameBox.getHeight() * frames * scale);

            if (part["kind"].toString() == "knob")
            {
                // A knob's shadow is a single frame at its shadowBox size and needs an alpha
                // channel to be laid over the photograph.
                const auto shadow = load (name + "_shadow_" + juce::String (scale) + "x.png");
                const auto shadowBox = box (part["shadowBox"]);
                ASSERT_TRUE (shadow.isValid());
                EXPECT_EQ (shadow.getWidth(), shadowBox.getWidth() * scale);
                EXPECT_EQ (shadow.getHeight(), shadowBox.getHeight() * scale);
                EXPECT_TRUE (shadow.hasAlphaChannel());
            }
        }
    }
}

TEST (AssetManifest, LogosLoadAsDrawings)
{
    for (auto& name : logoNames)
    {
        // parseXML gives null for a missing or malformed file; the 10-unit minimum then rejects a
        // drawing that parsed but holds next to nothing.
        const auto xml = juce::parseXML (assetDir.getChildFile (name));
        ASSERT_NE (xml, nullptr) << name;
        const auto drawable = juce::Drawable::createFromSVG (*xml);
        ASSERT_NE (drawable, nullptr) << name;
        EXPECT_GT (drawable->getDrawableBounds().getWidth(), 10.0f) << name;
        EXPECT_GT (drawable->getDrawableBounds().getHeight(), 10.0f) << name;
    }
}

// The pointer is painted orange: the centroid of that paint, seen from the knob's centre,
// gives the angle the frame shows.
TEST (AssetManifest, KnobPointersSitAtTheirScaleAngles)
{
    const auto doc = layout();

    for (auto& name : knobNames)
    {
        // The centre is moved into frame-local coordinates by taking off the box's top-left
        // corner; trim's (234, 187) in the box at (208, 162) becomes (26, 25).
        const auto part = doc["parts"][juce::Identifier (name)];
        const auto frameBox = box (part["box"]);
        const juce::Point<float> centre ((float) part["centre"][0] - (float) frameBox.getX(),
                                         (float) part["centre"][1] - (float) frameBox.getY());

        for (int scale : { 1, 2 })
        {
            const auto strip = load (name + "_" + juce::String (scale) + "x.png");

            // The two ends and the middle of the sweep are enough to catch a wrong range, a
            // reversed direction or a frame offset.
            for (int frame : { 0, 64, 127 })
            {
                const auto image = frameOf (strip, 128, frame);
                const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
                juce::Point<double> sum;
                double weight = 0.0;

                for (int y = 0; y < data.height; ++y)
                    for (int x = 0; x < data.width; ++x)
                    {
                        const auto c = data.getPixelColour (x, y);

                        // A pixel counts as pointer paint when it is strongly red, has middling
                        // green and much less blue; the alpha above 230 leaves out antialiased
                        // edges, whose blended colour would move the centroid.
                        const auto orange = c.getRed() > 200 && c.getGreen() > 110 && c.getGreen() < 200
                                            && c.getRed() - c.getBlue() > 100;

                        if (c.getAlpha() > 230 && orange)
                        {
                            sum += juce::Point<double> (x + 0.5, y + 0.5);
                            weight += 1.0;
                        }
                    }

                // More than four pixels are required so that a few stray orange pixels cannot
                // decide the angle.
                ASSERT_GT (weight, 4.0) << name << " frame " << frame;
                // The centroid is divided by the scale to bring a 2x frame back to 1x coordinates
                // before the 1x centre is subtracted.
                const auto at = (sum / weight).toFloat() / (float) scale - centre;
                // With y growing downward, atan2 (x, -y) measures clockwise from straight up: a
                // pointer straight up gives 0 and one pointing right gives 90.
                const auto degrees = juce::radiansToDegrees (std::atan2 (at.x, -at.y));
                // Frames spread evenly over 270 degrees: frame 0 expects -135, frame 64 expects
                // -135 + 270 × 64 / 127 ≈ 1.06, and frame 127 expects +135, each within 4 degrees.
                const auto expected = -135.0f + 270.0f * (float) frame / 127.0f;
                EXPECT_NEAR (degrees, expected, 4.0f) << name << " " << scale << "x frame " << frame;
            }
        }
    }
}

TEST (AssetManifest, LitLampsAreBrighterAndLineUpWithThePhotograph)
{
    const auto doc = layout();

    for (int scale : { 1, 2 })
    {
        const auto photo = load (scale == 1 ? "bg_1x.jpg" : "bg_2x.jpg");

        for (auto& name : lampNames)
        {
            const auto strip = load (name + "_" + juce::String (scale) + "x.png");
            // Multiplying the rectangle scales its position and its size, so at 2x the box lands
            // on the same spot in the 2x photograph.
            const auto area = box (doc["parts"][juce::Identifier (name)]["box"]) * scale;
            // Both frames are copied so that drawing on lit leaves the strip alone; lit is frame 1
            // composited over frame 0, and its mean luminance must exceed the unlit frame's by
            // more than 0.01.
            const auto unlit = frameOf (strip, 2, 0).createCopy();
            auto lit = unlit.createCopy();
            juce::Graphics (lit).drawImageAt (frameOf (strip, 2, 1), 0, 0);
            SCOPED_TRACE ((name + " at " + juce::String (scale) + "x").toStdString());

            EXPECT_GT (meanLuminance (lit), meanLuminance (unlit) + 0.01f);

            // Frame 0 is the photograph's own pixels at the box, up to JPEG noise.
            const auto spot = photo.getClippedImage (area);
            double difference = 0.0;

            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                {
                    const auto a = unlit.getPixelAt (x, y);
                    const auto b = spot.getPixelAt (x, y);
                    difference += std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
                                  + std::abs (a.getBlue() - b.getBlue());
                }

            // The mean absolute difference per colour channel must stay under 3 out of 255, which
            // leaves room for JPEG noise but not for a shifted or recoloured frame.
            EXPECT_LT (difference / (3.0 * area.getWidth() * area.getHeight()), 3.0);
        }
    }
}

TEST (AssetManifest, GeneratorGivesTheSameBytesAgain)
{
    // Under the test's own temporary HOME, so parallel test runs never share a folder.
    const auto out = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                         .getNonexistentChildFile ("solvane-assets", "", false);
    juce::ChildProcess generator;
    const juce::StringArray command { SOLVANE_ASSETGEN_PATH, "--resources", SOLVANE_RESOURCES_DIR,
                                      "--fonts", SOLVANE_FONT_PACKAGES_DIR, "--out", out.getFullPathName() };
    ASSERT_TRUE (generator.start (command));
    // The wait is capped at two minutes, so a hung generator cannot stall the test run
    // indefinitely.
    generator.waitForProcessToFinish (120000);
    ASSERT_EQ (generator.getExitCode(), 0u) << generator.readAllProcessOutput();

    // Every manifest file from this fresh run must equal the built copy byte for byte, which shows
    // the generator gives the same output for the same inputs.
    for (auto& name : expectedFileNames())
    {
        juce::MemoryBlock first, second;
        ASSERT_TRUE (assetDir.getChildFile (name).loadFileAsData (first)) << name;
        ASSERT_TRUE (out.getChildFile (name).loadFileAsData (second)) << name;
        EXPECT_TRUE (first == second) << name;
    }

    // The output folder is removed only on this path; a failed ASSERT above returns early and
    // leaves it in the temporary HOME.
    out.deleteRecursively();
}
