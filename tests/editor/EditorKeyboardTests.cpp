// Keys in a host that keeps the keyboard focus on a window of its own: they reach the
// plug-in's window while the pointer is over it, but no component of ours has JUCE's focus,
// so JUCE hands them to the window's outermost component (in a VST3 host, the wrapper around
// the editor). The editor passes them on to what the user is working in.
#include "OverlayFixture.h"

#include "DesktopWindow.h"
#include "OwnDisplay.h"
#include "uikit/Dialogs.h"
#include "uikit/KeyboardTarget.h"

namespace
{
using solvane::test::DesktopWindow;
using solvane::test::OverlayFixture;

class EditorKeyboard : public OverlayFixture
{
protected:
    // The editor inside a component of the host's, as JUCE's plug-in wrappers hold it.
    void openInWrapper()
    {
        openEditor (1.0f);
        wrapper.setSize (editor->getWidth(), editor->getHeight());
        wrapper.addAndMakeVisible (*editor);
        window = std::make_unique<DesktopWindow> (wrapper);
        settle();
    }

    void TearDown() override
    {
        window.reset();
        wrapper.removeAllChildren();
        OverlayFixture::TearDown();
    }

    // A key as it arrives while the host holds the focus: nothing of ours has JUCE's focus.
    bool keyWithoutFocus (const juce::KeyPress& key)
    {
        juce::Component::unfocusAllComponents();
        const auto used = window->peer().handleKeyPress (key);
        settle();
        return used;
    }

    void typeWithoutFocus (const juce::String& text)
    {
        for (const auto character : text)
            keyWithoutFocus (juce::KeyPress (juce::CharacterFunctions::toLowerCase (character), {}, character));
    }

    juce::Component wrapper;
    std::unique_ptr<DesktopWindow> window;
};

// Where the window's focus goes is the point, so the tests run on an X server of their own.
TEST (EditorKeyboardOnOwnDisplay, KeysAndFocusInAHostThatKeepsTheWindowsFocus)
{
    if (! solvane::test::canStartOwnDisplay())
        GTEST_SKIP() << "needs Xvfb (scripts/setup installs it)";

    for (const auto* name : { "KeysWithNoFocusGoToTheOpenCardFieldOrBox", "AClickedFieldKeepsTheKeyboardWhenTheWindowsFocusComesBack",
                              "ACardOpenedWhileTheWindowLackedTheFocusTakesItWhenTheWindowGetsItBack",
                              "TheFirstOpeningsQuickStartTakesTheKeyboardWhenItsWindowReachesTheScreen",
                              "TheBrowserHasTheKeyboardAgainWhenADialogOverItCloses" })
        EXPECT_TRUE (solvane::test::runOnOwnDisplay ("EditorKeyboard.DISABLED_" + juce::String (name)));
}

TEST_F (EditorKeyboard, DISABLED_KeysWithNoFocusGoToTheOpenCardFieldOrBox)
{
    openInWrapper();
    auto& gain = parameter ("gain");

    // Escape closes each card.
    for (const juce::String card : { "about", "quick start", "browser" })
    {
        openCard (card);

        settle();
        ASSERT_NE (editor->getOverlay(), nullptr) << card;
        EXPECT_TRUE (keyWithoutFocus (juce::KeyPress (juce::KeyPress::escapeKey))) << card;
        settle();
        EXPECT_EQ (editor->getOverlay(), nullptr) << card;
    }

    // Text goes to the browser's search field once it has been clicked.
    editor->showPresetBrowser (true);
    settle();
    auto* search = searchField();
    ASSERT_NE (search, nullptr);
    window->click (wrapper.getLocalPoint (search, search->getLocalBounds().getCentre()).toFloat());
    typeWithoutFocus ("glow");
    EXPECT_EQ (search->getText(), "glow");
    keyWithoutFocus (juce::KeyPress (juce::KeyPress::escapeKey));
    settle();
    EXPECT_EQ (editor->getOverlay(), nullptr);

    // The value box takes a typed value, and stays open while the window has no focus.
    editor->getPanel().showValueEditor ("gain");
    settle();
    ASSERT_NE (editor->getPanel().getValueEditor(), nullptr);
    typeWithoutFocus ("40");
    ASSERT_NE (editor->getPanel().getValueEditor(), nullptr) << "still open";
    keyWithoutFocus (juce::KeyPress (juce::KeyPress::returnKey));
    settle();
    EXPECT_EQ (gain.getCurrentValueAsText(), "40 dB");
    EXPECT_EQ (editor->getPanel().getValueEditor(), nullptr);

    // A card opened over an open value box closes the box and takes the keys.
    editor->getPanel().showValueEditor ("trim");
    settle();
    editor->showPresetBrowser (true);
    settle();
    EXPECT_EQ (editor->getPanel().getValueEditor(), nullptr);
    EXPECT_TRUE (keyWithoutFocus (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (editor->getOverlay(), nullptr);

    // With nothing open, the shortcuts: Ctrl+Z takes the value back.
    EXPECT_TRUE (keyWithoutFocus (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_NE (gain.getCurrentValueAsText(), "40 dB");

    // A key nobody wants stays unused, for the host.
    EXPECT_FALSE (keyWithoutFocus (juce::KeyPress ('q', {}, 'q')));
}

// A host that takes its window's focus on a click and gives it back: JUCE then hands its focus
// to whatever had it before the click. The field clicked asks for it again a moment later, and
// a key typed before that goes to the field all the same.
TEST_F (EditorKeyboard, DISABLED_AClickedFieldKeepsTheKeyboardWhenTheWindowsFocusComesBack)
{
    openInWrapper();
    editor->showPresetBrowser (true);
    settle();
    auto* browser = editor->getPresetBrowser();
    auto* search = searchField();
    ASSERT_NE (search, nullptr);
    ASSERT_TRUE (browser->hasKeyboardFocus (false));

    // The window's focus goes on the press and comes back after it, with JUCE's restore.
    window->peer().handleFocusLoss();
    window->click (wrapper.getLocalPoint (search, search->getLocalBounds().getCentre()).toFloat());
    window->peer().handleFocusGain();
    ASSERT_TRUE (browser->hasKeyboardFocus (false)) << "JUCE handed the focus back to the browser";

    EXPECT_TRUE (settleUntil ([search] { return search->hasKeyboardFocus (false); }, 1000)) << "asked again";

    // Handed back once more, a key typed before the field has asked again goes to it all the same.
    browser->grabKeyboardFocus();
    window->peer().handleFocusLoss();
    window->peer().handleFocusGain();
    ASSERT_TRUE (browser->hasKeyboardFocus (false));
    EXPECT_TRUE (window->peer().handleKeyPress (juce::KeyPress ('g', {}, 'g')));
    EXPECT_EQ (search->getText(), "g");
    EXPECT_TRUE (search->hasKeyboardFocus (false));
}

// A card opened while something else held the window's focus (a popup menu) takes the
// keyboard when the window has it again.
TEST_F (EditorKeyboard, DISABLED_ACardOpenedWhileTheWindowLackedTheFocusTakesItWhenTheWindowGetsItBack)
{
    openInWrapper();
    juce::Component::unfocusAllComponents();
    editor->showAbout();
    settle();
    ASSERT_NE (editor->getAboutCard(), nullptr);

    juce::Component::unfocusAllComponents();
    editor->grabKeyboardFocus();
    settle();
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    ASSERT_NE (focused, nullptr);
    EXPECT_TRUE (editor->getOverlay() == focused || editor->getOverlay()->isParentOf (focused));
}

// The quick start of the first opening is shown before the host has put the plug-in's window
// on the screen, and the host gives the focus to a window of its own as it shows its window
// (Ardour): the card takes the keyboard once its window is there.
TEST_F (EditorKeyboard, DISABLED_TheFirstOpeningsQuickStartTakesTheKeyboardWhenItsWindowReachesTheScreen)
{
    tarn::settings::setQuickStartShown (false);
    openEditor (1.0f);
    settle();
    auto* quickStart = editor->getQuickStart();
    ASSERT_NE (quickStart, nullptr) << "shown before the window is on the screen";

    juce::Component hostsOwn;
    hostsOwn.setSize (200, 100);
    DesktopWindow host (hostsOwn);
    ASSERT_TRUE (host.peer().isFocused());

    wrapper.setSize (editor->getWidth(), editor->getHeight());
    wrapper.addAndMakeVisible (*editor);
    wrapper.addToDesktop (0);
    wrapper.setVisible (true);

    EXPECT_TRUE (settleUntil ([quickStart] { return quickStart->hasKeyboardFocus (true); }, 2000));
    EXPECT_FALSE (host.peer().isFocused());
    wrapper.removeFromDesktop();
}

// A message box, a question and a file dialog over the browser close, and the window manager
// gives the focus to another window as the dialog's window goes: the browser has the keyboard
// again.
TEST_F (EditorKeyboard, DISABLED_TheBrowserHasTheKeyboardAgainWhenADialogOverItCloses)
{
    openInWrapper();
    editor->showPresetBrowser (true);
    settle();
    auto* browser = editor->getPresetBrowser();
    ASSERT_NE (browser, nullptr);

    juce::Component hostsOwn;
    hostsOwn.setSize (200, 100);
    DesktopWindow host (hostsOwn);

    const auto browserHasTheKeyboard = [&] { return browser->hasKeyboardFocus (true) && window->peer().isFocused(); };

    const std::pair<juce::String, std::function<void()>> dialogs[] {
        { "message box", [this] { editor->showMessage ("The preset file could not be found."); } },
        { "question", [browser] { tarn::askYesNo (browser, nullptr, "Delete preset", "Move it?", "Delete", "Cancel", {}); } },
        { "file dialog", [this] { editor->loadPresetFile(); } }
    };

    for (const auto& [name, open] : dialogs)
    {
        if (name == "file dialog" && juce::FileChooser::isPlatformDialogAvailable())
            continue;

        tarn::takeKeyboard (*browser);
        ASSERT_TRUE (settleUntil (browserHasTheKeyboard, 2000)) << name;

        // The user reads it for a moment, longer than the browser's own asking goes on.
        open();
        settle (1000);
        auto* dialog = juce::Component::getCurrentlyModalComponent();
        ASSERT_NE (dialog, nullptr) << name;
        ASSERT_FALSE (browserHasTheKeyboard()) << name;

        dialog->exitModalState (0);
        solvane::test::focusAsWindowManager (host.peer().getNativeHandle());
        EXPECT_TRUE (settleUntil (browserHasTheKeyboard, 2000)) << name;
    }
}
} // namespace
