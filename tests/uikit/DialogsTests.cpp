/*
 * Drives the modal dialog helpers and checks the alerts they open: button labels, look-and-feel,
 * which keys and buttons close them, and when the yes action or the address opener runs. The
 * fixture owns a parent component, a look-and-feel and an opener that records each address instead
 * of opening it. Its destructor dismisses any alert still open, so an alert left by a failed
 * assertion does not carry into the next test. The last test checks where a yes/no question asks a
 * window manager to place it once its window has been framed at the screen's corner.
 */
#include "uikit/Dialogs.h"

#include "DesktopWindow.h"
#include "JucePrinters.h"
#include "ModalAlerts.h"
#include "XErrors.h"

#include "WindowManagerFrame.h"

#include <gtest/gtest.h>


using namespace solvane::test;

namespace
{
struct DialogFixture : public ::testing::Test
{
    DialogFixture()
    {
        ignoreXErrors();
        parent.setBounds (100, 100, 600, 400);
    }
    ~DialogFixture() override { dismissAllAlerts(); }

    // Throwing rather than returning null makes a test with no open alert fail here instead of
    // dereferencing null.
    juce::AlertWindow& shown()
    {
        auto* alert = topAlert();

        if (alert == nullptr)
            throw std::runtime_error ("no alert open");

        return *alert;
    }

    // Only the download link varies; the version, date, change line and flag stay fixed across the
    // tests.
    tarn::online::UpdateInfo update (const juce::String& link)
    {
        return { "1.0.3", "2026-12-01", link, { "Smoother drive" }, false };
    }

    juce::Component parent;
    juce::LookAndFeel_V4 look;
    juce::StringArray opened;
    // The opener records each address and reports success, so a test can check what DOWNLOAD
    // opened without launching anything.
    tarn::AddressOpener opener = [this] (const juce::String& address)
    {
        opened.add (address);
        return true;
    };
};
} // namespace

TEST_F (DialogFixture, YesNoCallsBackOnlyForYes)
{
    int yes = 0;
    // Each call reopens the same question, and the counter moves only when the yes action runs.
    const auto ask = [&] { tarn::askYesNo (&parent, &look, "Replace?", "A preset named Warm exists.", "REPLACE", "CANCEL", [&] { ++yes; }); };

    ask();
    EXPECT_EQ (buttonTexts (shown()), juce::StringArray ({ "REPLACE", "CANCEL" }));
    EXPECT_EQ (&shown().getLookAndFeel(), &look);
    pressKey (shown(), juce::KeyPress::escapeKey);
    EXPECT_EQ (topAlert(), nullptr);

    ask();
    clickButton (shown(), "CANCEL");
    EXPECT_EQ (yes, 0);

    ask();
    // Return presses the first button, so the yes action runs exactly once and the alert closes.
    pressKey (shown(), juce::KeyPress::returnKey);
    EXPECT_EQ (yes, 1);
    EXPECT_EQ (topAlert(), nullptr);

    // A null look-and-feel and an empty action must still give a working dialog that YES closes.
    tarn::askYesNo (&parent, nullptr, "Replace?", "", "YES", "NO", {});
    clickButton (shown(), "YES");
    EXPECT_EQ (topAlert(), nullptr);
}

TEST_F (DialogFixture, UpdateAlertOffersDownloadOnlyForAWellFormedHttpsLink)
{
    // Only the first entry, an https link with a host and a plain path, gets DOWNLOAD; plain http,
    // a bare scheme, a path with shell-style characters and an empty string each get LATER alone.
    const std::pair<const char*, bool> links[] = {
        { "https://tarndsp.com/get/solvane-1.0.3.tar.gz", true },
        { "http://tarndsp.com/get", false },
        { "https://", false },
        { "https://tarndsp.com/$(reboot)", false },
        { "", false },
    };

    for (const auto& [link, offered] : links)
    {
        tarn::showUpdateAlert (&parent, &look, update (link), opener);
        auto& alert = shown();
        EXPECT_EQ (alert.getName(), "Update available") << link;
        EXPECT_EQ (buttonTexts (alert), offered ? juce::StringArray ({ "DOWNLOAD", "LATER" }) : juce::StringArray ({ "LATER" })) << link;

        // Without DOWNLOAD, Return does nothing; only Escape or LATER closes.
        pressKey (alert, juce::KeyPress::returnKey);
        // With DOWNLOAD present, Return presses it and the alert closes; without it the alert
        // stays open, so a null top alert must match offered.
        EXPECT_EQ (topAlert() == nullptr, offered) << link;
        dismissAllAlerts();
    }

    // Only the one offered link reached the opener, from the Return press on its alert.
    EXPECT_EQ (opened, juce::StringArray ({ "https://tarndsp.com/get/solvane-1.0.3.tar.gz" }));
}

TEST_F (DialogFixture, DownloadOpensTheLinkAsShownAndLaterOpensNothing)
{
    auto info = update ("https://tarndsp.com/get/a.tar.gz");
    tarn::showUpdateAlert (&parent, &look, info, opener);
    // Changing the info after the alert is shown must not change what DOWNLOAD opens: the alert
    // keeps the link it was given.
    info.download = "https://elsewhere.example/b";
    clickButton (shown(), "DOWNLOAD");

    tarn::showUpdateAlert (&parent, &look, info, opener);
    clickButton (shown(), "LATER");

    EXPECT_EQ (opened, juce::StringArray ({ "https://tarndsp.com/get/a.tar.gz" }));
    EXPECT_EQ (topAlert(), nullptr);
}

TEST_F (DialogFixture, AMessageHasOneOkForReturnAndEscape)
{
    for (const auto key : { juce::KeyPress::returnKey, juce::KeyPress::escapeKey })
    {
        tarn::showMessage (&parent, &look, "SOLVANE", "Preset saved.");
        EXPECT_EQ (buttonTexts (shown()), juce::StringArray ({ "OK" }));
        EXPECT_EQ (shown().getName(), "SOLVANE");
        pressKey (shown(), key);
        EXPECT_EQ (topAlert(), nullptr);
    }
}

// A window manager frames a dialog's window before it places it, and until then the window is
// reported at the screen's corner. The test does what such a manager does on a loaded machine:
// it frames the question's window at the corner before the window has been drawn. Where the
// question asks to be put (what a window manager reads to place it) stays centred over what
// it was opened over.
TEST_F (DialogFixture, AQuestionFramedAtTheScreensCornerStillAsksToBeCentredOverItsOwner)
{
    solvane::test::DesktopWindow window (parent);
    tarn::askYesNo (&parent, &look, "Delete preset", "Move \"Okapi\" to the recycle bin?", "Delete", "Cancel", {});
    auto& alert = shown();
    // The position the alert took when opened, which must lie inside the parent's bounds.
    const auto wanted = alert.getScreenPosition();
    ASSERT_TRUE (parent.getScreenBounds().contains (alert.getScreenBounds())) << alert.getScreenBounds().toString();

    {
        // The frame is held only for this scope; after 300 ms of message loop the position the
        // window requests must still be wanted, with (-1, -1) standing for no request.
        solvane::test::WindowManagerFrame frame (alert.getPeer()->getNativeHandle());
        solvane::test::DesktopWindow::runMessageLoop (300);
        EXPECT_EQ (frame.requestedPosition().value_or (juce::Point<int> (-1, -1)), wanted);
    }

    dismissAllAlerts();
}
