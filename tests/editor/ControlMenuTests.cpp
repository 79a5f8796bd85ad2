// The menu of one control: its rows for each kind of parameter and MIDI-learn state, what
// its entries do, and that entries needing the window do nothing once it has closed. Also
// the menu rows that carry a tooltip, and that their tooltips show while a menu is open.
#include "DesktopWindow.h"
#include "EditorFixture.h"
#include "MenuRows.h"
#include "editor/EditorMenuActions.h"
#include "editor/HelpTexts.h"
#include "uikit/MenuOrigin.h"
#include "uikit/MenuPainters.h"

#include <functional>

namespace
{
using solvane::test::EditorFixture;
using solvane::test::findItem;
using solvane::test::menuRows;

class ControlMenu : public EditorFixture
{
public:
    void SetUp() override { openEditor (1.0f); }

    // One audio block carrying a control change, as the host delivers it, then the
    // message thread's turn.
    void sendController (int controller, int value)
    {
        juce::AudioBuffer<float> audio (2, 64);
        audio.clear();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, value), 0);
        processor.platform.onAudioBlock (audio, midi, false);
        runMessageLoop (120);
    }

    void learn (const juce::String& id, int controller)
    {
        processor.platform.midiLearn.armLearn (id);
        sendController (controller, 64);
        ASSERT_EQ (processor.platform.midiLearn.ccForParameter (id), controller);
    }

    // Chooses the entry as JUCE would once the menu has gone.
    static void choose (const juce::PopupMenu& menu, const juce::String& text)
    {
        auto* item = findItem (menu, text);
        ASSERT_NE (item, nullptr) << text;
        ASSERT_TRUE (item->action != nullptr) << text;
        item->action();
    }

    static juce::String help (const char* id) { return "  (off) " + vandrel::ui::controlHelpText (id); }
};

TEST_F (ControlMenu, RowsFollowTheParameterKindAndItsMidiState)
{
    const auto typeAValue = juce::String (juce::CharPointer_UTF8 ("  Type a value\xe2\x80\xa6"));

    struct Case
    {
        const char* id;
        std::function<void (ControlMenu&)> setUp;
        juce::StringArray rows;
    };

    const Case cases[] {
        { "character", [] (ControlMenu& t) { t.parameter ("character").setValueNotifyingHost (0.5f); },
          { "# Character", "  I", "v II", "  III", "-", "  MIDI learn", "-", help ("character") } },
        { "pad", [] (ControlMenu&) {}, { "# Pad", "v Off", "  On", "-", "  MIDI learn", "-", help ("pad") } },
        { "pad", [] (ControlMenu& t) { t.parameter ("pad").setValueNotifyingHost (1.0f); },
          { "# Pad", "  Off", "v On", "-", "  MIDI learn", "-", help ("pad") } },
        { "output", [] (ControlMenu& t) { t.learn ("output", 7); },
          { "# Output", "  Default (0.0 dB) | Dbl-click", typeAValue, "-", "  MIDI learn (now CC 7)", "  Clear MIDI (CC 7)",
            "-", help ("output") } },
        { "output", [] (ControlMenu& t) { t.processor.platform.midiLearn.armLearn ("output"); },
          { "# Output", "  Default (0.0 dB) | Dbl-click", typeAValue, "-", "  Cancel MIDI learn", "-", help ("output") } },
        { "nonsense", [] (ControlMenu&) {}, {} },
    };

    for (const auto& c : cases)
    {
        processor.platform.midiLearn.clearMappings();
        c.setUp (*this);
        EXPECT_EQ (menuRows (editor->buildControlMenu (c.id)), c.rows) << c.id;
    }
}

TEST_F (ControlMenu, AStepChoiceListsEveryStepAndNoDefaultOrValueEntry)
{
    const auto rows = menuRows (editor->buildControlMenu ("gain"));
    auto& gain = dynamic_cast<juce::AudioParameterChoice&> (parameter ("gain"));

    ASSERT_EQ (rows.size(), 1 + 11 + 1 + 1 + 2);
    EXPECT_EQ (rows[0], "# Gain");

    for (int i = 0; i < 11; ++i)
        EXPECT_EQ (rows[1 + i], (i == gain.getIndex() ? "v " : "  ") + gain.choices[i]);
}

TEST_F (ControlMenu, EntriesSetTheParameterAndOpenTheValueBox)
{
    auto& trim = parameter ("trim");
    trim.setValueNotifyingHost (trim.convertTo0to1 (6.0f));
    choose (editor->buildControlMenu ("trim"), "Default (0.0 dB)");
    EXPECT_FLOAT_EQ (trim.convertFrom0to1 (trim.getValue()), 0.0f);

    choose (editor->buildControlMenu ("character"), "III");
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (parameter ("character")).getIndex(), 2);

    choose (editor->buildControlMenu ("pad"), "On");
    EXPECT_EQ (parameter ("pad").getValue(), 1.0f);

    choose (editor->buildControlMenu ("mix"), juce::String (juce::CharPointer_UTF8 ("Type a value\xe2\x80\xa6")));
    EXPECT_NE (editor->getPanel().getValueEditor(), nullptr);
}

// The learn entry arms its parameter; the next controller the host sends is then bound to
// it and moves it, and the menu says so.
TEST_F (ControlMenu, MidiLearnArmsTheParameterAndTheNextControllerMapsIt)
{
    auto& learn = processor.platform.midiLearn;
    auto& output = parameter ("output");

    choose (editor->buildControlMenu ("output"), "MIDI learn");
    EXPECT_EQ (learn.armedParameterId(), "output");

    sendController (21, 127);
    EXPECT_EQ (learn.armedParameterId(), "");
    EXPECT_EQ (learn.ccForParameter ("output"), 21);
    EXPECT_FLOAT_EQ (output.convertFrom0to1 (output.getValue()), 20.0f);

    sendController (21, 0);
    EXPECT_FLOAT_EQ (output.convertFrom0to1 (output.getValue()), -20.0f);

    const auto menu = editor->buildControlMenu ("output");
    EXPECT_NE (findItem (menu, "MIDI learn (now CC 21)"), nullptr);
    choose (menu, "Clear MIDI (CC 21)");
    EXPECT_EQ (learn.ccForParameter ("output"), -1);
}

TEST_F (ControlMenu, EntriesNeedingTheWindowDoNothingOnceItHasClosed)
{
    learn ("output", 7);
    auto& output = parameter ("output");
    output.setValueNotifyingHost (output.convertTo0to1 (5.0f));

    const auto menu = editor->buildControlMenu ("output");
    const auto armed = editor->buildControlMenu ("trim");
    closeEditor();

    for (const auto* text : { "MIDI learn (now CC 7)", "Clear MIDI (CC 7)" })
        choose (menu, text);

    choose (menu, juce::String (juce::CharPointer_UTF8 ("Type a value\xe2\x80\xa6")));
    choose (armed, "MIDI learn");

    EXPECT_EQ (processor.platform.midiLearn.ccForParameter ("output"), 7);
    EXPECT_EQ (processor.platform.midiLearn.armedParameterId(), "");

    // The parameter belongs to the processor, so its own entries still work.
    choose (menu, "Default (0.0 dB)");
    EXPECT_FLOAT_EQ (output.convertFrom0to1 (output.getValue()), 0.0f);
}

// HPF's tooltip shows. A right press opens the control's menu and takes the tip away at once,
// not on the tooltip window's next tick (which, with the real pointer over the menu by then,
// never came); so does a left press, and so does a menu opened without a press. Each tip is
// shown where the pointer is, as a hover shows it: the tooltip window follows the X server's
// own pointer, which other tests on a shared server may move (the end-to-end menu test hovers
// with the real pointer on a server of its own).
TEST_F (ControlMenu, ATooltipGoesAtAPressAndWhenAMenuOpens)
{
    solvane::test::DesktopWindow window (*editor);
    auto* tips = editor->getTooltipWindow();
    ASSERT_NE (tips, nullptr);
    const juce::Point<float> hpf (364.0f, 227.0f);
    auto* control = editor->getComponentAt (hpf.toInt());
    ASSERT_NE (dynamic_cast<juce::TooltipClient*> (control), nullptr);

    auto showTipAt = [&] (juce::Point<float> at)
    {
        window.moveTo (at);
        tips->displayTip (editor->localPointToGlobal (at).toInt(), dynamic_cast<juce::TooltipClient*> (control)->getTooltip());
        return tips->isVisible();
    };

    ASSERT_TRUE (showTipAt (hpf));
    window.press (hpf, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (tarn::isMenuOpenFrom (*editor));
    EXPECT_FALSE (tips->isVisible()) << "the tip stood over the control's menu";
    window.release (hpf);
    juce::PopupMenu::dismissAllActiveMenus();
    runMessageLoop (100);

    ASSERT_TRUE (showTipAt (hpf.translated (3.0f, 2.0f)));
    window.press (hpf.translated (3.0f, 2.0f));
    EXPECT_FALSE (tips->isVisible()) << "the tip stayed under the pressed pointer";
    window.release (hpf.translated (3.0f, 2.0f));
    runMessageLoop (100);

    ASSERT_TRUE (showTipAt (hpf.translated (-3.0f, -2.0f)));
    editor->showControlMenu ("hpf");
    EXPECT_FALSE (tips->isVisible()) << "the tip stood over a menu opened without a press";
    juce::PopupMenu::dismissAllActiveMenus();
    runMessageLoop (100);
}

TEST (Act, RunsTheFunctionOnlyWhileTheEditorExists)
{
    SolvaneProcessor processor;
    std::unique_ptr<SolvaneEditor> editor (dynamic_cast<SolvaneEditor*> (processor.createEditorIfNeeded()));
    int runs = 0;
    const auto action = act (*editor, [&runs] (SolvaneEditor&) { ++runs; });

    action();
    EXPECT_EQ (runs, 1);

    editor.reset();
    action();
    EXPECT_EQ (runs, 1);
}
} // namespace
