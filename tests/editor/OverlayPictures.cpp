// Not a check: pictures of the editor with each of its cards open, for a person to look at.
// Run solvane_editor_tests under xvfb-run with --gtest_also_run_disabled_tests and
// --gtest_filter='OverlayPictures.*' to write PNGs into $SOLVANE_PICTURES_DIR (default: the
// temporary folder): at 100 % with the drawer closed, at 200 % with it open.
#include "OverlayFixture.h"

#include "DesktopWindow.h"
#include "Pictures.h"

namespace
{
using solvane::test::OverlayFixture;

class OverlayPictures : public OverlayFixture
{
public:
    void write (const juce::String& card)
    {
        settle (200);
        const auto percent = juce::roundToInt (editor->getCurrentScale() * 100.0f);
        solvane::test::writePicture (editor->createComponentSnapshot (editor->getLocalBounds()),
                                     "editor-" + card + "-" + juce::String (percent) + "pct", 1.0f);
    }
};

TEST_F (OverlayPictures, DISABLED_Write)
{
    for (const auto scale : { 1.0f, 2.0f })
    {
        // Two windows at this scale (the drawer open above 100 %), two cards in each; the
        // first picture has no card, to hold the others against.
        for (const auto& cards : { juce::StringArray { "none", "browser", "save-as-plate" }, juce::StringArray { "quick-start", "about" } })
        {
            openEditor (scale);
            solvane::test::DesktopWindow window (*editor);

            if (scale > 1.0f)
                editor->getPanel().toggleAdvanced();

            editor->setUiScale (scale, false);

            for (const auto& card : cards)
            {
                if (card == "none")
                    editor->showPresetBrowser (false);
                else if (card == "browser")
                    editor->showPresetBrowser (true);
                else if (card == "save-as-plate")
                    editor->showSaveAs();
                else if (card == "quick-start")
                    editor->showQuickStart (true);
                else
                    editor->showAbout();

                write (card);
            }

            closeEditor();
        }
    }
}
} // namespace
