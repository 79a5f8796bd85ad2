// A menu of a window embedded in a host's, as a plug-in's editor is, while the X input focus
// moves: to the host's window that holds ours (a click-to-focus window manager does that on
// each click, sometimes after the click has opened the menu) and to another program's window.
#include <uikit/MenuOrigin.h>

#include "DesktopWindow.h"
#include "OwnDisplay.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <optional>

namespace
{
using solvane::test::DesktopWindow;

// Top-level windows of another program: their own X connection, none of them JUCE's.
class ForeignWindows
{
public:
    ForeignWindows() : display (XOpenDisplay (nullptr)) {}

    ~ForeignWindows()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool exists() const { return display != nullptr; }

    Window create (int width, int height)
    {
        const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, (unsigned) width,
                                                 (unsigned) height, 0, 0, 0);
        XMapWindow (display, window);

        // A window manager maps it in its own time; the focus can go only to a window on screen.
        for (int i = 0; i < 200; ++i)
        {
            XWindowAttributes attributes {};
            XSync (display, False);

            if (XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable)
                break;

            juce::Thread::sleep (10);
        }

        return window;
    }

    void focus (Window window)
    {
        XSetInputFocus (display, window, RevertToParent, CurrentTime);
        XSync (display, False);

    }

    // The real pointer, as a hand moves it: JUCE's menu watches the focus only once the pointer
    // has moved while it is open.
    void movePointerTo (juce::Point<int> position)
    {
        XWarpPointer (display, None, DefaultRootWindow (display), 0, 0, 0, 0, position.x, position.y);
        XSync (display, False);
    }

private:
    Display* display;
};

struct Editor : juce::Component
{
    Editor()
    {
        setWantsKeyboardFocus (true);
        setSize (300, 200);
    }
};

// The result the menu closed with; none while it is open.
struct MenuResult
{
    std::optional<int> result;
};

void showMenu (juce::Component& target, std::shared_ptr<MenuResult> closed)
{
    juce::PopupMenu menu;
    menu.addItem (1, "First");
    menu.addItem (2, "Second");
    tarn::showMenuFrom (std::move (menu), juce::PopupMenu::Options().withTargetComponent (&target),
                        [closed] (int result) { closed->result = result; });
}

TEST (MenuFocus, DISABLED_TheHostsWindowTakingTheFocusLeavesTheMenuOpenAnotherProgramsClosesIt)
{
    ForeignWindows foreign;
    ASSERT_TRUE (foreign.exists());
    const auto hostWindow = foreign.create (400, 300);

    Editor editor;
    editor.addToDesktop (0, reinterpret_cast<void*> (hostWindow));
    editor.setVisible (true);
    DesktopWindow::runMessageLoop (100);

    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);
    editor.grabKeyboardFocus();
    DesktopWindow::runMessageLoop (100);
    ASSERT_TRUE (peer->isFocused());

    auto closed = std::make_shared<MenuResult>();
    showMenu (editor, closed);
    DesktopWindow::runMessageLoop (200);
    ASSERT_FALSE (closed->result.has_value());
    auto* menuWindow = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (menuWindow, nullptr);
    foreign.movePointerTo (menuWindow->getScreenBounds().getCentre());
    DesktopWindow::runMessageLoop (200);
    ASSERT_FALSE (closed->result.has_value());
    EXPECT_TRUE (tarn::isMenuOpenFrom (editor));

    foreign.focus (hostWindow);
    DesktopWindow::runMessageLoop (400);
    EXPECT_FALSE (closed->result.has_value()) << "the menu closed when the host's window took the focus";
    EXPECT_TRUE (tarn::isMenuOpenFrom (editor));

    foreign.focus (foreign.create (200, 200));
    DesktopWindow::runMessageLoop (400);
    EXPECT_EQ (closed->result, std::optional<int> (0)) << "the menu stayed open over another program";
    EXPECT_FALSE (tarn::isMenuOpenFrom (editor));
}

// Where the focus goes is the point, so the test runs on an X server of its own, with a window
// manager as a user's desktop has.
TEST (MenuFocusOnOwnDisplay, TheHostsWindowTakingTheFocusLeavesTheMenuOpenAnotherProgramsClosesIt)
{
    if (! solvane::test::canStartOwnDisplay() || ! solvane::test::canRunWindowManager())
        GTEST_SKIP() << "needs Xvfb and openbox (scripts/setup installs them)";

    EXPECT_TRUE (solvane::test::runOnOwnDisplay ("MenuFocus.DISABLED_TheHostsWindowTakingTheFocusLeavesTheMenuOpenAnotherProgramsClosesIt", true));
}
} // namespace
