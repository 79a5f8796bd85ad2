// What an editor sets up for the process while it lives and takes down when it closes.
#include "EditorFixture.h"
#include "OwnDisplay.h"
#include "XErrors.h"

#include "framework/SettingsValues.h"
#include "uikit/GlassSettings.h"
#include "uikit/Palette.h"

#include <atomic>
#include <thread>

namespace
{
using solvane::test::EditorFixture;

TEST_F (EditorFixture, ItsLookIsTheDefaultWhileItLivesAndTheGlassIsOrange)
{
    tarn::setGlassAccent (juce::Colours::green);
    tarn::setGlassTintAlpha (0.2f);

    auto& first = openEditor();
    EXPECT_EQ (&first.getLookAndFeel(), &first.getMenuLook());
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &first.getMenuLook());
    EXPECT_EQ (tarn::glassAccent(), tarn::palette::orange);
    EXPECT_FLOAT_EQ (tarn::glassTintAlpha, 0.86f);

    // A second window (another instance) takes over; closing the first leaves it in place.
    SolvaneProcessor otherProcessor;
    std::unique_ptr<juce::AudioProcessorEditor> second (otherProcessor.createEditorIfNeeded());
    auto& secondLook = dynamic_cast<SolvaneEditor&> (*second).getMenuLook();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &secondLook);

    closeEditor();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &secondLook);

    second.reset();
    EXPECT_EQ (dynamic_cast<tarn::MenuLook*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST_F (EditorFixture, TooltipsFollowTheSetting)
{
    tarn::settings::setTooltips (false);
    EXPECT_EQ (openEditor().getTooltipWindow(), nullptr);
    closeEditor();

    tarn::settings::setTooltips (true);
    auto& window = openEditor();
    auto* tips = window.getTooltipWindow();
    ASSERT_NE (tips, nullptr);
    EXPECT_EQ (tips->getParentComponent(), &window);
    EXPECT_TRUE (tips->isAlwaysOnTop());
    EXPECT_NE (dynamic_cast<tarn::TooltipLook*> (&tips->getLookAndFeel()), nullptr);

    window.setTooltipsEnabled (false);
    EXPECT_EQ (window.getTooltipWindow(), nullptr);
    EXPECT_FALSE (tarn::settings::getTooltips());

    window.setTooltipsEnabled (true);
    EXPECT_NE (window.getTooltipWindow(), nullptr);
    EXPECT_TRUE (tarn::settings::getTooltips());
}

// Closing the window switches delta listening off in one gesture, so the host records
// one automation change; with delta already off it touches nothing.
TEST_F (EditorFixture, ClosingTheWindowSwitchesDeltaOffInOneGesture)
{
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        int begins = 0, ends = 0, changes = 0;
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }
    } counter;

    auto& delta = parameter ("delta");
    delta.addListener (&counter);

    openEditor();
    closeEditor();
    EXPECT_EQ (counter.changes, 0);

    openEditor();
    delta.setValueNotifyingHost (1.0f);
    counter = {};
    closeEditor();
    EXPECT_EQ (delta.getValue(), 0.0f);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.changes, 1);
    EXPECT_EQ (counter.ends, 1);
    delta.removeListener (&counter);
}

// The editor's 33 ms timer runs from construction to destruction, and the window takes
// the keyboard (its shortcuts) while no key of its own can.
TEST_F (EditorFixture, RunsItsTimerAndTakesTheKeyboard)
{
    auto& window = openEditor();
    EXPECT_TRUE (window.isTimerRunning());
    EXPECT_EQ (window.getTimerInterval(), 33);
    EXPECT_TRUE (window.getWantsKeyboardFocus());

    std::function<void (juce::Component&)> check = [&] (juce::Component& c)
    {
        if (dynamic_cast<juce::Button*> (&c) != nullptr)
        {
            EXPECT_FALSE (c.getWantsKeyboardFocus()) << c.getName();
        }

        for (auto* child : c.getChildren())
            check (*child);
    };
    check (window.getTopBar());
}

// The editor embedded in a host's own native window, as a plug-in's window is.
class HostWindowFixture : public EditorFixture
{
protected:
    SolvaneEditor& openInHostWindow()
    {
        solvane::test::ignoreXErrors();
        host.setBounds (0, 0, 1000, 400);
        host.addToDesktop (0);
        host.setVisible (true);

        auto& window = openEditor (1.0f);
        window.setVisible (true);
        window.addToDesktop (0, host.getPeer()->getNativeHandle());
        runMessageLoop (100);
        return window;
    }

    juce::Component host;
};

// A host that hides its own window around the plug-in's (Carla does on Escape) takes the open
// menu, tooltip and value box with it: menus and tooltips are windows of their own and would
// stay on screen over nothing. An open menu closes when its window loses the keyboard focus,
// so this runs on an X server of its own.
TEST (EditorWindowHidden, MenusTooltipsAndTheValueBoxCloseWhenTheHostHidesItsWindow)
{
    if (! solvane::test::canStartOwnDisplay())
        GTEST_SKIP() << "needs Xvfb (scripts/setup installs it)";

    EXPECT_TRUE (solvane::test::runOnOwnDisplay ("HostWindowFixture.DISABLED_MenusTooltipsAndTheValueBoxCloseWhenTheHostHidesItsWindow"));
}

TEST_F (HostWindowFixture, DISABLED_MenusTooltipsAndTheValueBoxCloseWhenTheHostHidesItsWindow)
{
    auto& window = openInHostWindow();
    window.setTooltipWindow (true);
    runMessageLoop (100);

    window.getPanel().showValueEditor ("gain");
    window.showMainMenu();
    window.getTooltipWindow()->displayTip ({ 100, 100 }, "GAIN · drive");
    runMessageLoop (300);
    ASSERT_NE (juce::Component::getCurrentlyModalComponent(), nullptr) << "the menu is open";
    ASSERT_NE (window.getPanel().getValueEditor(), nullptr);

    // While the window shows, everything stays open, also when another instance's window is
    // not on screen (a host can make an editor it never shows).
    SolvaneProcessor otherProcessor;
    std::unique_ptr<juce::AudioProcessorEditor> hiddenEditor (otherProcessor.createEditorIfNeeded());
    runMessageLoop (300);
    EXPECT_NE (juce::Component::getCurrentlyModalComponent(), nullptr);
    hiddenEditor.reset();

    host.setVisible (false);
    runMessageLoop (500);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << "the menu closed";
    EXPECT_FALSE (window.getTooltipWindow()->isVisible());
    EXPECT_EQ (window.getPanel().getValueEditor(), nullptr);

    closeEditor();
}

// Carla closes a CLAP's window on Escape when its own window has the keys: it hides its window,
// then has the plug-in hide and destroy its editor at once, menu still open. The menu, a window
// of its own, stayed on screen, in JUCE's plain look once the editor's look had gone, and
// answered nothing.
TEST (EditorWindowHidden, AMenuOpenWhenTheHostDeletesTheEditorCloses)
{
    if (! solvane::test::canStartOwnDisplay())
        GTEST_SKIP() << "needs Xvfb (scripts/setup installs it)";

    EXPECT_TRUE (solvane::test::runOnOwnDisplay ("HostWindowFixture.DISABLED_AMenuOpenWhenTheHostDeletesTheEditorCloses"));
}

TEST_F (HostWindowFixture, DISABLED_AMenuOpenWhenTheHostDeletesTheEditorCloses)
{
    auto& window = openInHostWindow();
    // The menu stays open while the window has the keys, as when the user clicked into it.
    window.grabKeyboardFocus();
    runMessageLoop (100);
    window.showMainMenu();
    runMessageLoop (300);
    const juce::Component::SafePointer<juce::Component> menu (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (menu, nullptr) << "the menu is open";

    host.setVisible (false);
    window.setVisible (false);
    window.removeFromDesktop();
    closeEditor();
    runMessageLoop (300);

    EXPECT_TRUE (menu == nullptr || ! menu->isVisible()) << "the menu stayed on screen without its window";
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

// The pointer rests on GAIN, whose read-out shows, and the host hides its window around the
// editor (Carla on Escape): when the window comes back the read-out is gone until the pointer
// moves over the knob again. JUCE hears of no pointer leaving a hidden window.
TEST (EditorWindowHidden, AControlsHoverEndsWhenTheHostHidesItsWindow)
{
    if (! solvane::test::canStartOwnDisplay())
        GTEST_SKIP() << "needs Xvfb (scripts/setup installs it)";

    EXPECT_TRUE (solvane::test::runOnOwnDisplay ("HostWindowFixture.DISABLED_AControlsHoverEndsWhenTheHostHidesItsWindow"));
}

TEST_F (HostWindowFixture, DISABLED_AControlsHoverEndsWhenTheHostHidesItsWindow)
{
    auto& window = openInHostWindow();

    vandrel::ui::SolvanePanel::Control* gain = nullptr;

    for (const auto& control : window.getPanel().getControls())
        if (control->parameter != nullptr && control->parameter->getParameterID() == "gain")
            gain = control.get();

    ASSERT_NE (gain, nullptr);
    const auto centre = gain->getScreenBounds().getCentre().toFloat() - window.getScreenPosition().toFloat();
    window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, centre, {},
                                        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                        juce::Time::currentTimeMillis());
    runMessageLoop (100);
    ASSERT_TRUE (gain->hover) << "the pointer rests on GAIN";

    host.setVisible (false);
    runMessageLoop (500);
    host.setVisible (true);
    runMessageLoop (100);
    EXPECT_FALSE (gain->hover) << "GAIN's read-out still showed when the window came back";

    closeEditor();
}
} // namespace

// Windows come and go while the audio thread runs, as a user flicks through a host's plug-in
// windows during playback: no crash, and what each window set up for the process is gone
// with it.
TEST_F (EditorFixture, OpensAndClosesTwoHundredTimesWhileAudioRuns)
{
    processor.prepareToPlay (48000.0, 256);
    std::atomic<bool> running { true };
    std::thread audio ([this, &running]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;

        while (running)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    for (int i = 0; i < 200; ++i)
    {
        auto& window = openEditor (i % 2 == 0 ? 1.0f : 1.5f);

        if (i % 20 == 0)
            window.getPanel().toggleAdvanced();

        runMessageLoop (2);
        closeEditor();
    }

    running = false;
    audio.join();
    runMessageLoop (50);

    EXPECT_EQ (processor.getActiveEditor(), nullptr);
    EXPECT_EQ (dynamic_cast<tarn::MenuLook*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    processor.releaseResources();
}
