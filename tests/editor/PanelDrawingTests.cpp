// The panel's picture: the contact sheet's composition, the vector fallback, the needle on
// measured time, and repaints of only what changed that show what a whole repaint shows.
#include "PanelFixture.h"
#include "editor/PanelImages.h"

#include <cmath>

namespace solvane::test
{
namespace
{
using vandrel::ui::imageCache;

// Renders the whole panel, children included, into a new cleared ARGB image at the given scale.
// The image size is rounded to whole pixels, and the transform maps panel units onto them: at
// scale 2, a 1000×580 panel gives a 2000×1160 image.
juce::Image paintPanel (juce::Component& panel, float scale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) panel.getWidth() * scale),
                       juce::roundToInt ((float) panel.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    panel.paintEntireComponent (g, false);
    return image;
}

// Pixels (RGB) that differ outside the masked rectangles, given in panel units; where they
// are goes to the failure message.
int differingPixels (const juce::Image& a, const juce::Image& b, float scale, const juce::RectangleList<float>& mask = {})
{
    // Images of different sizes return -1 without a failure message, so a caller expecting 0 still
    // fails.
    if (a.getBounds() != b.getBounds())
        return -1;

    int count = 0;
    juce::Rectangle<int> where;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto pa = a.getPixelAt (x, y), pb = b.getPixelAt (x, y);

            // Only red, green and blue are compared, so pixels that differ only in alpha count as
            // equal.
            if (pa.getRed() == pb.getRed() && pa.getGreen() == pb.getGreen() && pa.getBlue() == pb.getBlue())
                continue;

            // The mask is tested at the pixel's centre, converted back to panel units: at scale 2,
            // pixel (10, 4) tests the point (5.25, 2.25).
            if (! mask.containsPoint (juce::Point<float> ((float) x + 0.5f, (float) y + 0.5f) / scale))
            {
                // The differing pixels are gathered into one bounding rectangle, which the failure
                // message reports.
                ++count;
                where = where.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : where.getUnion ({ x, y, 1, 1 });
            }
        }

    if (count > 0)
        ADD_FAILURE() << count << " pixels differ within " << where.toString() << " (image pixels)";

    return count;
}

class PanelDrawing : public PanelFixture
{
public:
    // Clearing the cache before the panel is built means each test sees only the decodes its own
    // panel causes, which the image-set test counts.
    void SetUp() override
    {
        vandrel::ui::clearImageCache();
        PanelFixture::SetUp();
    }

    void TearDown() override
    {
        // The panel is destroyed before the cache is cleared, so no decoded image carries into the
        // next test.
        PanelFixture::TearDown();
        vandrel::ui::clearImageCache();
    }

    // Ticks until the smoothed needle and lamps have settled on their targets.
    void settle()
    {
        // 200 ticks of 0.1 s give 20 s of animation time.
        for (int i = 0; i < 200; ++i)
            panel->tickAnimation (0.1);
    }
};

class PanelMatchesContactSheet : public PanelDrawing, public ::testing::WithParamInterface<float>
{
};

// The contact sheet shows every knob at frame 64, every lamp lit, the needle at -3 dB and
// read-outs "0.35  %" and "07"; the panel set to the same values must show the same pixels
// wherever its lamps agree with the sheet.
TEST_P (PanelMatchesContactSheet, PaintedPanelIsTheSheetsComposition)
{
    // Scale 2.0 takes the 2x sheet and 1.0 takes the 1x sheet.
    const auto scale = GetParam();
    const auto sheetFile = juce::File (SOLVANE_CONTACT_SHEET_DIR)
                               .getChildFile (scale > 1.5f ? "panel-all-lamps-lit-2x.png" : "panel-all-lamps-lit.png");
    const auto sheet = juce::ImageFileFormat::loadFrom (sheetFile);
    ASSERT_FALSE (sheet.isNull()) << sheetFile.getFullPathName();

    juce::RectangleList<float> mask;

    // Stepped knobs with 4 or 6 choices are masked by their part box from the layout. Every other
    // knob is set to 0.5, which knobFrameForValue maps to frame 64 out of 128.
    for (auto& c : panel->getControls())
    {
        if (c->kind == vandrel::ui::knobKind)
        {
            // Stepped knobs with no choice at half-way cannot show frame 64.
            if (c->numChoices == 4 || c->numChoices == 6)
                mask.add (vandrel::ui::PartPlacement::fromJson (vandrel::ui::layoutJson()["parts"], c->partName).box);
            else
                c->parameter->setValueNotifyingHost (0.5f);
        }
    }

    // These switches are turned on so that their lamps match the sheet's lit ones.
    for (const auto* id : { "pad", "phase", "link", "eqIn", "delta", "clip", "driftAuto" })
        parameter (id).setValueNotifyingHost (1.0f);

    // Channel 7 gives the read-out "07".
    auto& chan = parameter ("driftChan");
    chan.setValueNotifyingHost (chan.convertTo0to1 (7.0f));
    processor.engine.thdPercent = 0.35f;
    processor.engine.levelDb[1] = -3.0f;
    // Opening the drawer puts the advanced knobs into the picture.
    panel->toggleAdvanced();
    // Settling lets the smoothed needle reach -3 dB exactly; the equality checks below depend on
    // it.
    settle();
    EXPECT_EQ (panel->needleDb(), -3.0f);
    EXPECT_EQ (control ("gain").value(), 0.5f);

    // Done after settling: any non-knob control still unlit is masked, because on the sheet it
    // would be lit. An unselected switch position is one such control.
    for (auto& c : panel->getControls())
        if (c->kind != vandrel::ui::knobKind && ! c->isLit())
            mask.add (c->getBounds().toFloat());

    mask.add (panel->getLearnKey()->getBounds().toFloat());

    const auto painted = paintPanel (*panel, scale);
    EXPECT_EQ (differingPixels (painted, sheet, scale, mask), 0);
}

INSTANTIATE_TEST_SUITE_P (Scales, PanelMatchesContactSheet, ::testing::Values (1.0f, 2.0f),
                          [] (const auto& info) { return info.param > 1.5f ? "Scale2x" : "Scale1x"; });

// The panel is painted at scales just above 1. At 1.01 only the 1x image set is decoded, and only
// the images actually drawn are decoded.
TEST_F (PanelDrawing, ImageSetFollowsThePhysicalScaleAndOnlyDrawnImagesAreDecoded)
{
    panel->setSize (1000, 320);
    paintPanel (*panel, 1.01f);
    auto& cache = imageCache();
    EXPECT_EQ (cache.count ("bg_1x.jpg"), 1u);
    EXPECT_EQ (cache.count ("bg_2x.jpg"), 0u);
    EXPECT_EQ (cache.count ("gain_1x.png"), 1u);
    EXPECT_EQ (cache.count ("gain_shadow_1x.png"), 1u);
    EXPECT_EQ (cache.count ("voice0_1x.png"), 1u) << "the selected stage is lit";
    EXPECT_EQ (cache.count ("voice1_1x.png"), 0u) << "an unlit lamp is never drawn";
    EXPECT_EQ (cache.count ("noise_1x.png"), 0u) << "the closed drawer's knobs are never drawn";
    EXPECT_EQ (cache.count ("noise_shadow_1x.png"), 0u);
    EXPECT_EQ (cache.count ("pad_1x.png"), 0u);

    // At 1.02 the 2x set is taken. The 1x entries decoded earlier stay in the cache, so only the
    // new names are checked.
    paintPanel (*panel, 1.02f);
    EXPECT_EQ (cache.count ("bg_2x.jpg"), 1u);
    EXPECT_EQ (cache.count ("gain_2x.png"), 1u);
}

TEST_F (PanelDrawing, AMissingBackgroundFallsBackToTheVectorPanel)
{
    // Storing a null image under the background's name makes the background count as missing, so
    // the panel draws its vector version.
    imageCache()["bg_1x.jpg"] = juce::Image();
    const auto image = paintPanel (*panel, 1.0f);
    const auto& gain = control ("gain");
    const auto centre = gain.getBounds().getCentre();

    // The pixel 8 px right of and below the knob's centre lies on the disc. Each expected colour
    // is an exact fill of the vector drawing.
    EXPECT_EQ (image.getPixelAt (centre.x + 8, centre.y + 8), juce::Colour (0xff111114)) << "knob disc";
    EXPECT_EQ (image.getPixelAt (control ("voice", 1).getBounds().getCentreX(), control ("voice", 1).getBounds().getCentreY()),
               juce::Colour (0xff1a1b1e)) << "unlit lamp";
    EXPECT_EQ (image.getPixelAt (control ("bypass").getBounds().getCentreX(), control ("bypass").getBounds().getCentreY()),
               juce::Colour (0xfff6d58a)) << "the power lamp is lit while bypass is off";

    // No needle: the meter's pivot shows the gradient, which is the same left and right of it.
    const auto pivot = vandrel::ui::pointFromJson (vandrel::ui::layoutJson()["vu"]["pivot"]).toInt();
    EXPECT_NE (image.getPixelAt (pivot.x, pivot.y), juce::Colour (0xff141210));
}

TEST_F (PanelDrawing, NeedleFollowsMeasuredTimeWhateverTheTickRate)
{
    // Builds its own processor and panel with an injected clock and a stopped timer, so only the
    // explicit timer callbacks advance the needle. It returns the needle position at each 25 ms
    // mark from 25 to 300 ms.
    auto trajectory = [this] (double tickSeconds)
    {
        SolvaneProcessor p;
        vandrel::ui::SolvanePanel meter (p, [] (const juce::String&) { return juce::String(); });
        meter.stopTimer();
        double now = 100.0;
        meter.clock = [&now] { return now; };
        p.engine.levelDb[1] = 0.0f;
        // The first callback, at time 100, happens at both tick rates, so both trajectories start
        // alike.
        meter.timerCallback();

        std::vector<float> samples;

        for (int step = 1; step <= 12; ++step)
        {
            const auto until = 100.0 + 0.025 * step;

            // The 1e-9 margin keeps rounding in repeated sums, such as five additions of 0.005,
            // from dropping the last tick before a mark.
            while (now + tickSeconds <= until + 1.0e-9)
            {
                now += tickSeconds;
                meter.timerCallback();
            }

            samples.push_back (meter.needleDb());
        }

        return samples;
    };

    // At 40 Hz one callback falls in each 25 ms step; at 200 Hz five do. The needle must follow
    // measured time, not the number of callbacks.
    const auto at40Hz = trajectory (0.025);
    const auto at200Hz = trajectory (0.005);

    for (size_t i = 0; i < at40Hz.size(); ++i)
        EXPECT_NEAR (at40Hz[i], at200Hz[i], 0.01f) << "at " << 25 * (i + 1) << " ms";

    // After 25 ms the needle is still more than 5 dB short of 0 dB; after 300 ms it is within 0.1
    // dB.
    EXPECT_LT (at40Hz[0], -5.0f);
    EXPECT_GT (at40Hz.back(), -0.1f);

    // The first tick counts as 1/30 s and a stalled message thread as at most 0.1 s.
    double now = 50.0;
    // The fixture's panel gets a manual clock here. A reference panel ticked with exactly 1/30 s
    // and then 0.1 s must reach bit-identical needle values.
    panel->clock = [&now] { return now; };
    processor.engine.levelDb[1] = 0.0f;
    panel->timerCallback();
    const auto afterFirst = panel->needleDb();
    now += 5.0;
    panel->timerCallback();

    SolvaneProcessor reference;
    vandrel::ui::SolvanePanel expected (reference, [] (const juce::String&) { return juce::String(); });
    expected.stopTimer();
    reference.engine.levelDb[1] = 0.0f;
    expected.tickAnimation (1.0 / 30.0);
    EXPECT_EQ (afterFirst, expected.needleDb());
    expected.tickAnimation (0.1);
    EXPECT_EQ (panel->needleDb(), expected.needleDb());
}

TEST_F (PanelDrawing, BypassDimsLampsAndReadoutsAndDropsTheNeedle)
{
    // Bypass is switched on while the level is +3 dB.
    parameter ("bypass").setValueNotifyingHost (1.0f);
    processor.engine.levelDb[1] = 3.0f;

    // Six ticks of 0.033 s are about 0.2 s, by which time the lamp brightness is near 0.15.
    for (int i = 0; i < 6; ++i)
        panel->tickAnimation (0.033);

    EXPECT_NEAR (panel->lampBrightness(), 0.15f, 0.05f) << "about 0.2 s to dim";
    settle();
    // With bypass on, the needle settles at -22 dB whatever the level.
    EXPECT_NEAR (panel->needleDb(), -22.0f, 1.0e-4f);
    EXPECT_FALSE (control ("bypass").isLit());
}

class PartialRepaints : public PanelDrawing, public ::testing::WithParamInterface<float>
{
};

// Each tick repaints only what changed; the screen built from those repaints must equal a
// whole repaint after every tick.
TEST_P (PartialRepaints, ShowWhatAWholeRepaintShows)
{
    const auto scale = GetParam();
    panel->toggleAdvanced();
    // Hover and MIDI labels are set before the first whole paint, so the highlight and labels are
    // part of the starting screen.
    control ("gain").hover = true;
    panel->setMidiLabels ("trim", { { 74, "mix" } });
    auto screen = paintPanel (*panel, scale);

    // Each change is followed by four ticks, so 11 changes give 44 checked ticks. The empty last
    // change checks ticks where only settling goes on. After startLearn the screen is repainted
    // whole, so from there on only later ticks are built from partial repaints.
    const std::function<void()> changes[] = {
        [&] { processor.engine.levelDb[1] = 2.0f; },
        [&] { parameter ("gain").setValueNotifyingHost (0.7f); },
        [&] { parameter ("bypass").setValueNotifyingHost (1.0f); },
        [&] { processor.engine.thdPercent = 12.5f; },
        [&] { parameter ("voice").setValueNotifyingHost (1.0f); },
        [&] { parameter ("bypass").setValueNotifyingHost (0.0f); },
        [&] { parameter ("driftChan").setValueNotifyingHost (0.5f); },
        [&] { panel->startLearn(); screen = paintPanel (*panel, scale); },
        [&] { processor.engine.levelDb[1] = -40.0f; },
        [&] { parameter ("mix").setValueNotifyingHost (0.1f); },
        [&] {},
    };

    int tick = 0;

    for (const auto& change : changes)
    {
        change();

        for (int i = 0; i < 4; ++i, ++tick)
        {
            panel->tickAnimation (0.033);
            {
                // The Graphics object is scoped so that it is destroyed before the screen is
                // compared. The clip is applied after the transform, so the repaint region is read
                // in panel units.
                juce::Graphics g (screen);
                g.addTransform (juce::AffineTransform::scale (scale));
                g.reduceClipRegion (panel->lastTickRepaint());
                panel->paintEntireComponent (g, false);
            }

            // The assertion stops at the first tick whose accumulated screen differs from a whole
            // repaint; the tick number says which one.
            ASSERT_EQ (differingPixels (screen, paintPanel (*panel, scale), scale), 0) << "after tick " << tick;
        }
    }

    // Once everything has settled, an idle tick repaints nothing but the armed highlight and
    // the learn pulse.
    processor.engine.learnReady = true;
    settle();
    panel->setMidiLabels ({}, {});
    panel->tickAnimation (0.033);
    EXPECT_TRUE (panel->lastTickRepaint().isEmpty());
}

INSTANTIATE_TEST_SUITE_P (Scales, PartialRepaints, ::testing::Values (1.0f, 2.0f),
                          [] (const auto& info) { return info.param > 1.5f ? "Scale2x" : "Scale1x"; });

TEST_F (PanelDrawing, ArmedParameterAndLearnedControllersAreMarked)
{
    panel->toggleAdvanced();
    const auto plain = paintPanel (*panel, 1.0f);
    panel->setMidiLabels ("voice", { { 74, "mix" }, { 20, "pad" } });
    const auto marked = paintPanel (*panel, 1.0f);

    // Counts the pixels in the given area that differ between the painting without marks and the
    // painting with them.
    auto changedAround = [&] (juce::Rectangle<int> area)
    {
        int changed = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                changed += plain.getPixelAt (x, y) != marked.getPixelAt (x, y) ? 1 : 0;

        return changed;
    };

    // Every position of the armed switch gets its outline, just outside its bounds.
    for (int i = 0; i < 3; ++i)
    {
        const auto bounds = control ("voice", i).getBounds();
        // The band checked runs from 3 px to 1 px above the position's top edge, outside its
        // bounds.
        EXPECT_GT (changedAround (bounds.expanded (3).removeFromTop (2)), 0) << "voice position " << i;
    }

    // A knob shows "CC 74" at the bottom of its bounds; a lamp shows no label.
    const auto mix = control ("mix").getBounds();
    // The band runs from 6 px above the knob's bottom edge to 5 px below it. More than 10 changed
    // pixels there shows the label.
    EXPECT_GT (changedAround ({ mix.getX(), mix.getBottom() - 6, mix.getWidth(), 11 }), 10);
    // pad is learned to CC 20 yet shows no change, even 6 px around it; gain, which is not
    // learned, shows none either.
    EXPECT_EQ (changedAround (control ("pad").getBounds().expanded (6)), 0);
    EXPECT_EQ (changedAround (control ("gain").getBounds()), 0);
}

TEST (PanelReadouts, DistortionAndChannelTexts)
{
    // Below 10 the text has two decimals, and 9.996 rounds up to "10.00". From 10.04 upward one
    // decimal is shown. Each text ends in two spaces and a percent sign.
    const std::pair<float, const char*> thd[] = { { 0.35f, "0.35  %" }, { 9.996f, "10.00  %" }, { 10.04f, "10.0  %" }, { 12.4f, "12.4  %" } };

    for (const auto& [percent, expected] : thd)
        EXPECT_EQ (vandrel::ui::thdReadoutText (percent), expected);

    EXPECT_EQ (vandrel::ui::channelReadoutText (7.0f), "07");
    EXPECT_EQ (vandrel::ui::channelReadoutText (32.0f), "32");
    // 0.5 of 128 frames is frame 64, and 1.0 gives the last frame, 127, not 128.
    EXPECT_EQ (vandrel::ui::knobFrameForValue (0.5f, 128), 64);
    EXPECT_EQ (vandrel::ui::knobFrameForValue (1.0f, 128), 127);
    EXPECT_EQ (vandrel::ui::knobFrameForValue (0.0f, 128), 0);
}
} // namespace
} // namespace solvane::test
