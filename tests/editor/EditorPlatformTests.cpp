// The window as a user drives it against the Platform: the top bar's keys, the keyboard
// shortcuts and the labels that follow changes made elsewhere.
#include "EditorFixture.h"

#include "DesktopWindow.h"
#include "TopBarKeys.h"
#include "framework/FactoryPresets.h"

namespace
{
using solvane::test::DesktopWindow;
using solvane::test::EditorFixture;

using solvane::test::bToA;

using solvane::test::key;

class EditorOnPlatform : public EditorFixture
{
public:
    void SetUp() override
    {
        openEditor (1.0f);
        window = std::make_unique<DesktopWindow> (*editor);
        editor->grabKeyboardFocus();
        settle();
    }

    void TearDown() override
    {
        window.reset();
        EditorFixture::TearDown();
    }

    // Queued switches and change messages delivered, the bar refreshed.
    void settle() { runMessageLoop (80); }

    // One gesture on a parameter, as a knob drag makes it: one undo step.
    void turn (const juce::String& id, float normalised)
    {
        auto& p = parameter (id);
        p.beginChangeGesture();
        p.setValueNotifyingHost (normalised);
        p.endChangeGesture();
        settle();
    }

    // A click in the middle of a top-bar key, with the real pointer path.
    void clickKey (const juce::String& name)
    {
        auto& button = key (editor->getTopBar(), name);
        window->click (editor->getLocalPoint (&button, button.getLocalBounds().getCentre()).toFloat());
        settle();
    }

    bool press (int keyCode, int modifiers)
    {
        const auto used = window->pressKey (juce::KeyPress (keyCode, juce::ModifierKeys (modifiers), 0));
        settle();
        return used;
    }

    tarn::TopBar& bar() { return editor->getTopBar(); }

    std::unique_ptr<DesktopWindow> window;
};

TEST_F (EditorOnPlatform, ShortcutsAreHandledOrPassedOnAsTheTableSays)
{
    constexpr auto ctrl = juce::ModifierKeys::commandModifier;
    constexpr auto shift = juce::ModifierKeys::shiftModifier;
    auto& gain = parameter ("gain");
    const auto start = gain.getValue();
    const auto turned = start > 0.5f ? 0.1f : 0.9f;
    turn ("gain", turned);

    const struct
    {
        int keyCode, modifiers;
        bool handled;
        float gainAfter;
    } table[] = {
        { 'Z', ctrl, true, start },             // undo
        { 'Z', ctrl | shift, true, turned },    // redo
        { 'z', ctrl, true, start },             // lower case is the same key
        { 'Y', ctrl, true, turned },            // redo
        { 'Z', ctrl, true, start },
        { 'Y', ctrl | shift, false, start },    // not ours
        { 'C', ctrl, false, start },            // copy belongs to the host
        { 'Z', 0, false, start },               // no Ctrl: not ours
    };

    for (const auto& row : table)
    {
        EXPECT_EQ (press (row.keyCode, row.modifiers), row.handled) << (char) row.keyCode << " " << row.modifiers;
        EXPECT_FLOAT_EQ (gain.getValue(), row.gainAfter) << (char) row.keyCode << " " << row.modifiers;
    }

    // Ctrl+Shift+C copies the active slot A into B and says so on the copy key.
    EXPECT_TRUE (press ('C', ctrl | shift));
    EXPECT_EQ (key (bar(), "A > B").getButtonText(), "COPIED");
}

TEST_F (EditorOnPlatform, TopBarKeysReachThePlatform)
{
    const auto& presets = vandrel::factoryPresets();
    ASSERT_GT (presets.size(), 2u);

    clickKey ("next");
    EXPECT_EQ (processor.platform.currentName(), presets[1].name);
    EXPECT_EQ (bar().getPresetName(), presets[1].name);

    clickKey ("prev");
    EXPECT_EQ (processor.platform.currentName(), presets[0].name);

    clickKey ("next");
    clickKey ("default");
    EXPECT_EQ (processor.platform.currentName(), "Init");

    clickKey ("B");
    EXPECT_EQ (processor.platform.currentSlot(), 1);
    EXPECT_EQ (bar().getActiveSlot(), 1);
    EXPECT_EQ (key (bar(), "A > B").getButtonText(), bToA);

    clickKey ("A > B");
    EXPECT_EQ (key (bar(), "A > B").getButtonText(), "COPIED");

    clickKey ("A");
    EXPECT_EQ (processor.platform.currentSlot(), 0);

    turn ("gain", 0.9f);
    clickKey ("undo");
    EXPECT_FALSE (processor.platform.canUndo() && parameter ("gain").getValue() == 0.9f);
    EXPECT_TRUE (processor.platform.canRedo());
    clickKey ("redo");
    EXPECT_FLOAT_EQ (parameter ("gain").getValue(), 0.9f);
}

// Changes made elsewhere (the host, another key) reach the bar by their change messages.
TEST_F (EditorOnPlatform, TheBarFollowsChangesMadeElsewhere)
{
    EXPECT_FALSE (key (bar(), "undo").isEnabled());
    EXPECT_FALSE (key (bar(), "redo").isEnabled());

    processor.setCurrentProgram (3);
    settle();
    EXPECT_EQ (bar().getPresetName(), vandrel::factoryPresets()[3].name);
    EXPECT_EQ (bar().getBankTag(), "FACTORY");
    EXPECT_TRUE (key (bar(), "undo").isEnabled());

    processor.platform.undo();
    settle();
    EXPECT_EQ (bar().getPresetName(), "Init");
    EXPECT_TRUE (key (bar(), "redo").isEnabled());
}

TEST_F (EditorOnPlatform, AHostResizeReachesTheHostState)
{
    editor->setSize (1500, 540);

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_DOUBLE_EQ (xml->getDoubleAttribute ("uiSize"), 1.5);
}

// An armed MIDI-learn target pulses: the editor repaints the whole panel on every tick until
// the learn ends. A small child of the panel counts the panel's repaints on screen.
TEST_F (EditorOnPlatform, AnArmedLearnTargetRepaintsThePanelEveryTick)
{
    struct PaintCounter : juce::Component
    {
        void paint (juce::Graphics&) override { ++paints; }
        int paints = 0;
    } counter;

    auto& panel = editor->getPanel();
    panel.stopTimer(); // only the editor's timer repaints now
    counter.setBounds (5, 5, 2, 2);
    counter.setInterceptsMouseClicks (false, false);
    panel.addAndMakeVisible (counter);
    settle();

    const auto paintsOver = [&] (int milliseconds)
    {
        counter.paints = 0;
        runMessageLoop (milliseconds);
        return counter.paints;
    };

    EXPECT_LE (paintsOver (400), 1);

    processor.platform.midiLearn.armLearn ("gain");
    EXPECT_GE (paintsOver (400), 6) << "about one repaint per 33 ms tick";

    processor.platform.midiLearn.cancelLearn();
    settle();
    EXPECT_LE (paintsOver (400), 1);
    panel.removeChildComponent (&counter);
}
} // namespace
