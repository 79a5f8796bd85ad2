// The panel's mouse rules, on a panel with the message loop running: every change is one
// gesture on its parameter, and nothing but the documented gestures changes a value.
#include "PanelFixture.h"

#include <cmath>
#include <functional>

namespace solvane::test
{
namespace
{
// One table row. before runs ahead of recording, and act is what gets recorded. expectedGestures
// is checked against both gesture starts and gesture ends.
struct GestureCase
{
    const char* what;
    const char* parameterId;
    std::function<void (PanelFixture&)> before;   // may be empty
    std::function<void (PanelFixture&)> act;
    float expectedValue;                           // 0..1
    int expectedGestures;
    int expectedChanges;                           // -1: any number
};

// Turns a plain value into the normalised range and sets it with host notification. It is used to
// prepare a row before the recorder exists.
void setIndex (PanelFixture& f, const char* id, int index)
{
    f.parameter (id).setValueNotifyingHost (f.parameter (id).convertTo0to1 ((float) index));
}

// The rows imply these start values: gain at 0.4, trim at 0.5, hpf at its first choice, voice at
// position 0. A 100 px drag up moves gain by 0.5, or 0.005 per pixel, and Shift gives 0.1. The
// double-click row expects 3 gestures: one from each press and one from the double-click, with
// only one value change. The last row still opens and closes a gesture but sends no change.
const GestureCase gestureCases[] = {
    { "drag up 100 px on gain", "gain", {}, [] (PanelFixture& f) { f.press (f.control ("gain"), PanelFixture::left(), -100); }, 0.9f, 1, -1 },
    { "Shift drag is five times finer", "gain", {},
      [] (PanelFixture& f) { f.press (f.control ("gain"), PanelFixture::left (juce::ModifierKeys::shiftModifier), -100); }, 0.5f, 1, -1 },
    { "a drag past the end stops at the end", "trim", {}, [] (PanelFixture& f) { f.press (f.control ("trim"), PanelFixture::left(), -300); }, 1.0f, 1, -1 },
    { "a drag down lowers the value", "mix", {}, [] (PanelFixture& f) { f.press (f.control ("mix"), PanelFixture::left(), 40); }, 0.8f, 1, -1 },
    { "a press without a drag changes nothing", "gain", {}, [] (PanelFixture& f) { f.press (f.control ("gain")); }, 0.4f, 1, 0 },
    { "Alt-click gives the default", "gain", [] (PanelFixture& f) { setIndex (f, "gain", 9); },
      [] (PanelFixture& f) { f.press (f.control ("gain"), PanelFixture::left (juce::ModifierKeys::altModifier)); }, 0.4f, 1, 1 },
    { "double-click gives the default", "gain", [] (PanelFixture& f) { setIndex (f, "gain", 9); },
      [] (PanelFixture& f) { f.doubleClick (f.control ("gain")); }, 0.4f, 3, 1 },
    { "the wheel steps a choice knob by one", "hpf", {}, [] (PanelFixture& f) { f.wheel (f.control ("hpf"), 0.2f); }, 0.25f, 1, 1 },
    { "the wheel stops at the first choice", "hpf", {}, [] (PanelFixture& f) { f.wheel (f.control ("hpf"), -0.2f); }, 0.0f, 1, 0 },
    { "the wheel moves a continuous knob by 0.02", "trim", {}, [] (PanelFixture& f) { f.wheel (f.control ("trim"), 0.2f); }, 0.52f, 1, 1 },
    { "Shift wheel moves it by 0.004", "trim", {},
      [] (PanelFixture& f) { f.wheel (f.control ("trim"), -0.2f, juce::ModifierKeys::shiftModifier); }, 0.496f, 1, 1 },
    { "a lamp click toggles", "pad", {}, [] (PanelFixture& f) { f.press (f.control ("pad")); }, 1.0f, 1, 1 },
    { "a click on a lit toggle turns it off", "pad", [] (PanelFixture& f) { setIndex (f, "pad", 1); },
      [] (PanelFixture& f) { f.press (f.control ("pad")); }, 0.0f, 1, 1 },
    { "Ctrl-click on a lamp toggles like a plain click", "phase", {},
      [] (PanelFixture& f) { f.press (f.control ("phase"), PanelFixture::left (juce::ModifierKeys::ctrlModifier)); }, 1.0f, 1, 1 },
    { "the lit power lamp switches bypass on", "bypass", {}, [] (PanelFixture& f) { f.press (f.control ("bypass")); }, 1.0f, 1, 1 },
    { "a switch position selects its choice", "voice", {}, [] (PanelFixture& f) { f.press (f.control ("voice", 2)); }, 1.0f, 1, 1 },
    { "the selected position sends nothing", "voice", {}, [] (PanelFixture& f) { f.press (f.control ("voice", 0)); }, 0.0f, 1, 0 },
};

class PanelGestureTable : public PanelFixture, public ::testing::WithParamInterface<size_t>
{
};

TEST_P (PanelGestureTable, OneGestureChangesOnlyItsParameter)
{
    const auto& c = gestureCases[GetParam()];

    // before is a std::function, and a row that leaves it empty skips this step.
    if (c.before != nullptr)
        c.before (*this);

    // The loop is run before the recorder exists, so notifications from the preparation are not
    // counted.
    runMessageLoop();
    ParameterRecorder recorder (processor);
    c.act (*this);
    // The loop is run after the action, so changes delivered through messages are counted too.
    runMessageLoop();

    SCOPED_TRACE (c.what);
    EXPECT_NEAR (parameter (c.parameterId).getValue(), c.expectedValue, 1.0e-5f);
    EXPECT_EQ (recorder.gestures[c.parameterId], c.expectedGestures);
    EXPECT_EQ (recorder.gestureEnds[c.parameterId], c.expectedGestures);

    // A row with -1 leaves the number of changes open, as for drags that pass through many values.
    if (c.expectedChanges >= 0)
    {
        EXPECT_EQ (recorder.changes[c.parameterId], c.expectedChanges);
    }

    // Any other parameter may show up in the map, but only with a count of zero.
    for (const auto& [id, count] : recorder.changes)
        EXPECT_TRUE (id == c.parameterId || count == 0) << id << " changed too";
}

// Test names are case0, case1 and so on, following the table's order.
INSTANTIATE_TEST_SUITE_P (Table, PanelGestureTable, ::testing::Range ((size_t) 0, std::size (gestureCases)),
                          [] (const auto& info) { return "case" + std::to_string (info.param); });

TEST_F (PanelFixture, GainDraggedUpHundredPixelsIsOneUndoStep)
{
    EXPECT_EQ (text ("gain"), "20 dB");
    EXPECT_FALSE (processor.platform.canUndo());

    // The drag passes through every step from 20 to 45 dB, but only one undo step is recorded.
    press (control ("gain"), left(), -100);
    runMessageLoop();
    EXPECT_EQ (text ("gain"), "45 dB");

    // The drag passed through every step from 20 to 45 dB; one undo takes it all back.
    ASSERT_TRUE (processor.platform.canUndo());
    processor.platform.undo();
    runMessageLoop();
    EXPECT_EQ (text ("gain"), "20 dB");
    EXPECT_FALSE (processor.platform.canUndo());

    // A wheel step and a lamp click are one step each.
    wheel (control ("hpf"), 0.2f);
    press (control ("pad"));
    runMessageLoop();
    processor.platform.undo();
    EXPECT_LT (parameter ("pad").getValue(), 0.5f);
    EXPECT_EQ (text ("hpf"), parameter ("hpf").getText (parameter ("hpf").convertTo0to1 (1.0f), 64));
    processor.platform.undo();
    EXPECT_EQ (parameter ("hpf").getValue(), 0.0f);
}

TEST_F (PanelFixture, RightClickOnAnyControlOnlyAsksForItsMenu)
{
    juce::StringArray asked;
    panel->onControlMenu = [&] (const juce::String& id) { asked.add (id); };
    ParameterRecorder recorder (processor);

    // Three modifier sets times every control, each with a press, a double-click and a wheel.
    // Exactly one menu request per control per set must result, and gain, the first control, asks
    // first. No gesture or change may occur, and no value box may open.
    for (const auto extra : { 0, (int) juce::ModifierKeys::ctrlModifier, (int) juce::ModifierKeys::altModifier })
        for (auto& c : panel->getControls())
        {
            press (*c, right (extra), -50);
            c->mouseDoubleClick (event (*c, {}, right (extra), {}, 2));
            wheel (*c, 0.0f, right (extra));
        }

    runMessageLoop();
    EXPECT_EQ (asked.size(), 3 * (int) panel->getControls().size());
    EXPECT_EQ (asked[0], "gain");
    EXPECT_EQ (recorder.totalChanges(), 0);
    EXPECT_TRUE (recorder.gestures.empty());
    EXPECT_EQ (panel->getValueEditor(), nullptr);
}

TEST_F (PanelFixture, CtrlClickOpensTheValueBoxAndTypedTextGoesThroughTheParameter)
{
    // A Ctrl-click opens a value box centred on the knob, 80 px wide, holding the current text
    // with all of it selected.
    press (control ("gain"), left (juce::ModifierKeys::ctrlModifier));
    auto* box = panel->getValueEditor();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getText(), "20 dB");
    EXPECT_EQ (box->getHighlightedText(), "20 dB");
    EXPECT_EQ (box->getBounds().getCentre(), control ("gain").getBounds().getCentre());
    EXPECT_EQ (box->getBounds().getWidth(), 80);

    ParameterRecorder recorder (processor);
    // Return commits the text through the parameter as one gesture, and after the loop runs the
    // box is gone.
    box->setText ("35 dB");
    box->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    runMessageLoop();
    EXPECT_EQ (text ("gain"), "35 dB");
    EXPECT_EQ (recorder.gestures["gain"], 1);
    EXPECT_EQ (panel->getValueEditor(), nullptr);

    // An entry of spaces changes nothing; a number beyond the range stops at its end.
    panel->showValueEditor ("trim");
    panel->getValueEditor()->setText ("   ");
    panel->getValueEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    runMessageLoop();
    EXPECT_EQ (recorder.gestures["trim"], 0);

    panel->showValueEditor ("trim");
    panel->getValueEditor()->setText ("9999");
    panel->getValueEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    runMessageLoop();
    EXPECT_FLOAT_EQ (parameter ("trim").getValue(), 1.0f);

    // An ID without a control opens nothing.
    panel->showValueEditor ("driftChan");
    EXPECT_EQ (panel->getValueEditor(), nullptr);
}

TEST_F (PanelFixture, TypedNumbersPickTheNearestStepAndUnreadableTextChangesNothing)
{
    // In this order, so that every unreadable text finds its knob away from the first
    // choice, from zero and from the default.
    const struct { const char* id; const char* typed; const char* shows; bool changes; } cases[] = {
        { "gain", "40", "40 dB", true },       { "gain", "abc", "40 dB", false },
        { "gain", "30dB", "30 dB", true },     { "gain", "20 db", "20 dB", true },
        { "hpf", "80", "80 Hz", true },        { "hpf", "none", "80 Hz", false },
        { "midFreq", "3200", "3.2 kHz", true }, { "midFreq", "1.6k", "1.6 kHz", true },
        { "mix", "50", "50 %", true },         { "mix", "abc", "50 %", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " <- \"" + c.typed + "\"");
        ParameterRecorder recorder (processor);

        // Ctrl-click, type over the selected value text, Return.
        press (control (c.id), left (juce::ModifierKeys::ctrlModifier));
        auto* box = panel->getValueEditor();
        ASSERT_NE (box, nullptr);

        // Each character is sent as a key press. Because the whole old text was selected, the
        // first key replaces it, so the box ends up holding exactly the typed text.
        for (const auto* character = c.typed; *character != 0; ++character)
            box->keyPressed (juce::KeyPress (*character, {}, (juce::juce_wchar) *character));

        EXPECT_EQ (box->getText(), c.typed);
        box->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        runMessageLoop();

        // Units in any case, or none, are read, and a value between steps lands on the nearest
        // step: "1.6k" gives 1.6 kHz. Unreadable text leaves the value as it was with no gesture,
        // and no other parameter changes.
        EXPECT_EQ (text (c.id), c.shows);
        EXPECT_EQ (recorder.gestures[c.id], c.changes ? 1 : 0);
        EXPECT_EQ (recorder.totalChanges(), recorder.changes[c.id]);
        EXPECT_EQ (recorder.changes[c.id], c.changes ? 1 : 0);
        EXPECT_EQ (panel->getValueEditor(), nullptr);
    }
}

TEST_F (PanelFixture, EscapeOrAClickElsewhereClosesTheValueBoxWithoutAChange)
{
    ParameterRecorder recorder (processor);
    const std::function<void()> closers[] = {
        [&] { panel->getValueEditor()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); },
        // The panel itself and a lamp take no keyboard focus: no focus moves on these presses.
        [&] { press (*panel); },
        [&] { press (*panel->getAdvancedKey(), right()); },
        [&] { press (control ("mix"), right()); },
    };

    for (const auto& close : closers)
    {
        panel->showValueEditor ("gain");
        ASSERT_NE (panel->getValueEditor(), nullptr);
        // The text is edited but never committed, so every way of closing must leave gain at 20 dB
        // with no change recorded.
        panel->getValueEditor()->setText ("50 dB");
        close();
        runMessageLoop();
        EXPECT_EQ (panel->getValueEditor(), nullptr);
    }

    EXPECT_EQ (text ("gain"), "20 dB");
    EXPECT_EQ (recorder.totalChanges(), 0);
}

TEST_F (PanelFixture, AClosePostedForAnOlderValueBoxLeavesTheNewerOneOpen)
{
    panel->showValueEditor ("gain");

    // A Ctrl-click on another knob is a click elsewhere for the open box and opens a new one.
    press (control ("trim"), left (juce::ModifierKeys::ctrlModifier));
    auto* newer = panel->getValueEditor();
    ASSERT_NE (newer, nullptr);
    runMessageLoop();
    EXPECT_EQ (panel->getValueEditor(), newer);

    // Escape on one box, then a new box before the close runs: the new box stays.
    newer->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    panel->showValueEditor ("mix");
    auto* newest = panel->getValueEditor();
    runMessageLoop();
    EXPECT_EQ (panel->getValueEditor(), newest);
}

TEST_F (PanelFixture, ChannelAreaDragsEightPixelsPerChannelAndEndsAutomaticNumbering)
{
    // Automatic numbering is on and the channel is 5. The recorder starts only after this setup.
    parameter ("driftAuto").setValueNotifyingHost (1.0f);
    auto& chan = parameter ("driftChan");
    chan.setValueNotifyingHost (chan.convertTo0to1 (5.0f));
    ParameterRecorder recorder (processor);

    auto& area = *panel->getChannelArea();
    // A 20 px drag up is 2 whole channels at 8 px each, with 4 px left over, so 5 becomes 7. The
    // drag also turns automatic numbering off, with one gesture on each parameter.
    press (area, left(), -20);
    EXPECT_EQ (processor.choiceIndex ("driftChan"), 7);
    EXPECT_LT (parameter ("driftAuto").getValue(), 0.5f);
    EXPECT_EQ (recorder.gestures["driftAuto"], 1);
    EXPECT_EQ (recorder.gestures["driftChan"], 1);

    press (area, left(), 7);
    EXPECT_EQ (processor.choiceIndex ("driftChan"), 7) << "7 pixels are less than a channel";

    // Long drags stop at channel 1 and channel 32. At 32 a wheel step up changes nothing, and a
    // step down gives 31.
    press (area, left(), 1000);
    EXPECT_EQ (processor.choiceIndex ("driftChan"), 1);
    press (area, left(), -1000);
    EXPECT_EQ (processor.choiceIndex ("driftChan"), 32);
    wheel (area, 0.5f);
    EXPECT_EQ (processor.choiceIndex ("driftChan"), 32);
    wheel (area, -0.5f);
    EXPECT_EQ (processor.choiceIndex ("driftChan"), 31);
    // Automatic numbering is already off after the first drag, so later drags add no gesture on
    // it.
    EXPECT_EQ (recorder.gestures["driftAuto"], 1);
}

TEST_F (PanelFixture, KnobsTakeThePointerOnlyInsideTheirCircle)
{
    const auto bounds = control ("gain").getBounds();
    EXPECT_EQ (panel->getComponentAt (bounds.getCentre()), &control ("gain"));
    // A point 2 px inside the knob's rectangle, near its corner, lies outside its circle, so the
    // knob does not take it. A lamp does take its own top-left corner.
    EXPECT_NE (panel->getComponentAt (bounds.getTopLeft().translated (2, 2)), &control ("gain"));
    EXPECT_EQ (panel->getComponentAt (control ("bypass").getBounds().getTopLeft()), &control ("bypass"));
}

TEST_F (PanelFixture, TheDrawerShowsItsControlsOnlyWhileOpen)
{
    EXPECT_FALSE (control ("noise").isVisible());
    EXPECT_FALSE (panel->getLearnKey()->isVisible());
    EXPECT_TRUE (control ("gain").isVisible());
    EXPECT_TRUE (panel->getAdvancedKey()->isVisible());

    int changed = 0;
    // The callback counts toggles, so the right-click on the drawer key below can be shown not to
    // toggle it.
    panel->onAdvancedChanged = [&] { ++changed; };
    press (*panel->getAdvancedKey());
    EXPECT_TRUE (panel->isAdvancedOpen());
    EXPECT_EQ (changed, 1);

    for (auto& c : panel->getControls())
        EXPECT_TRUE (c->isVisible()) << c->partName;

    EXPECT_TRUE (panel->getLearnKey()->isVisible());
    press (*panel->getAdvancedKey(), right());
    EXPECT_EQ (changed, 1);
}

TEST_F (PanelFixture, OnlyAStillClickInTheLogoAreaReportsALogoClick)
{
    int clicks = 0;
    panel->onLogoClick = [&] { ++clicks; };
    // Calls mouseUp directly on the panel, with the same point for the press and the release.
    auto click = [&] (juce::Point<int> at, bool dragged, juce::ModifierKeys mods)
    { panel->mouseUp (event (*panel, at, mods, at, 1, dragged)); };

    // Only an unmodified left click that was not dragged and falls inside the logo area counts:
    // (65, 45) does, (210, 45) does not.
    click ({ 65, 45 }, false, left());
    EXPECT_EQ (clicks, 1);
    click ({ 65, 45 }, true, left());
    click ({ 210, 45 }, false, left());
    click ({ 65, 45 }, false, right());
    EXPECT_EQ (clicks, 1);
}

TEST_F (PanelFixture, ControlsCarryTheirHelpTexts)
{
    EXPECT_EQ (control ("gain").getTooltip(), vandrel::ui::controlHelpText ("gain"));
    EXPECT_EQ (control ("bypass").getTooltip(), vandrel::ui::controlHelpText ("bypass"));
    // The channel area and the learn key take their help texts under the IDs driftChan and
    // learnSrc.
    EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient*> (panel->getChannelArea())->getTooltip(),
               vandrel::ui::controlHelpText ("driftChan"));
    EXPECT_EQ (dynamic_cast<juce::SettableTooltipClient*> (panel->getLearnKey())->getTooltip(),
               vandrel::ui::controlHelpText ("learnSrc"));
    EXPECT_EQ (panel->getControls().size(), 60u);
}

TEST_F (PanelFixture, LearnKeyStartsAMeasurementThatATickCompletes)
{
    panel->setBounds (0, 0, 1000, 580);
    panel->toggleAdvanced();
    // Pressing the learn key sets the request flag and clears the ready flag. A tick without a
    // ready result keeps the panel learning.
    press (*panel->getLearnKey());
    EXPECT_TRUE (panel->isLearning());
    EXPECT_TRUE (processor.engine.learnRequest.load());
    EXPECT_FALSE (processor.engine.learnReady.load());

    panel->tickAnimation (0.033);
    EXPECT_TRUE (panel->isLearning());

    // Once the engine reports a result and sets ready, the next tick ends the learn.
    processor.engine.learnedRmsDb = -30.0f;
    processor.engine.learnedPeakDb = -24.0f;
    processor.engine.learnReady = true;
    panel->tickAnimation (0.033);
    EXPECT_FALSE (panel->isLearning());
}

// A measurement that is not a number ends like one on silence: nothing reaches the
// parameters and the lamp stops pulsing.
TEST_F (PanelFixture, ALearnWithANonFiniteLevelEndsLikeSilence)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, float> levels[] = { { nan, -10.0f }, { -20.0f, nan }, { inf, -10.0f }, { -20.0f, inf },
                                               { inf, inf }, { -inf, -inf }, { nan, nan } };

    // A new recorder and a new learn for each pair. One tick must end the learn with no parameter
    // change, and gain and trim must stay finite.
    for (const auto& [rms, peak] : levels)
    {
        ParameterRecorder recorder (processor);
        panel->startLearn();
        processor.engine.learnedRmsDb = rms;
        processor.engine.learnedPeakDb = peak;
        processor.engine.learnReady = true;
        panel->tickAnimation (0.033);

        EXPECT_FALSE (panel->isLearning()) << rms << " " << peak;
        EXPECT_EQ (recorder.totalChanges(), 0) << rms << " " << peak;
        EXPECT_TRUE (std::isfinite (processor.rawValue ("gain")) && std::isfinite (processor.rawValue ("trim")));
    }
}
} // namespace
} // namespace solvane::test
