// The window's size and scale: the stored scale fitted to the display, the drawer, resize
// limits and aspect ratio, and host or corner-grip resizes remembered in the plug-in state.
#include "EditorFixture.h"

#include "DesktopWindow.h"
#include "XErrors.h"

namespace
{
using solvane::test::DesktopWindow;
using solvane::test::EditorFixture;
using solvane::test::ScopedUserArea;
using solvane::test::SizeRecorder;

const juce::Rectangle<int> hugeArea { 0, 0, 4000, 3000 };

TEST (EditorScale, FittingTable)
{
    const struct
    {
        float stored;
        std::optional<juce::Rectangle<int>> userArea;
        float opened;
    } table[] = {
        { 2.0f, juce::Rectangle<int> (1920, 1040), 1.25f }, // neither 2000 wide nor 930 high fits
        { 2.0f, std::nullopt, 1.25f },                       // no display: taken as 1920 x 1040
        { 2.0f, juce::Rectangle<int> (2040, 1360), 2.0f },   // exactly 2000 x 1240 free
        { 2.0f, juce::Rectangle<int> (2039, 1360), 1.5f },
        { 1.25f, juce::Rectangle<int> (1000, 700), 1.0f },   // only 0.75 fits; never below 1
        { 1.3f, juce::Rectangle<int> (1920, 1040), 1.3f },   // a scale between presets that fits stays
        { 1.9f, juce::Rectangle<int> (1700, 1100), 1.5f },
        { 1.0f, juce::Rectangle<int> (800, 600), 1.0f },
    };

    for (const auto& row : table)
        EXPECT_FLOAT_EQ (SolvaneEditor::fittedScale (row.stored, row.userArea), row.opened)
            << row.stored << " on " << (row.userArea ? row.userArea->toString() : juce::String ("no display"));
}

TEST (EditorScale, StoredScaleIsMadeUsable)
{
    const std::pair<float, float> table[] = { { 0.0f, 1.0f },   { -1.0f, 1.0f }, { 0.5f, 0.75f },
                                               { 0.75f, 0.75f }, { 1.5f, 1.5f },  { 3.0f, 2.0f } };

    for (const auto& [stored, usable] : table)
        EXPECT_FLOAT_EQ (SolvaneEditor::usableScale (stored), usable) << stored;
}

// A new editor at the stored scale on a display, with the drawer closed (as every new panel
// starts) and then open; fitting changes the window, never the stored scale.
TEST_F (EditorFixture, OpensAtTheStoredScaleFittedToTheDisplay)
{
    const struct
    {
        float stored;
        juce::Rectangle<int> userArea;
        juce::Rectangle<int> closed, open;
    } table[] = {
        { 2.0f, { 1920, 1040 }, { 1250, 450 }, { 1250, 775 } },
        { 1.25f, { 1000, 700 }, { 1000, 360 }, { 1000, 620 } },
        { 0.75f, { 1000, 700 }, { 750, 270 }, { 750, 465 } },
        { 1.5f, hugeArea, { 1500, 540 }, { 1500, 930 } },
        { 0.0f, hugeArea, { 1000, 360 }, { 1000, 620 } },
        { 5.0f, hugeArea, { 2000, 720 }, { 2000, 1240 } },
        { 0.1f, hugeArea, { 750, 270 }, { 750, 465 } },
    };

    for (const auto& row : table)
    {
        const ScopedUserArea area (row.userArea);
        auto& window = openEditor (row.stored);
        EXPECT_EQ (window.getBounds().withZeroOrigin(), row.closed) << row.stored;
        EXPECT_EQ (window.getView().getTransform(), juce::AffineTransform::scale ((float) row.closed.getWidth() / 1000.0f));

        window.getPanel().toggleAdvanced();
        EXPECT_EQ (window.getBounds().withZeroOrigin(), row.open) << row.stored;
        EXPECT_EQ (processor.platform.uiScale.load(), row.stored);
        closeEditor();
    }
}

// JUCE's own setResizeLimits would squeeze the window under the old aspect ratio first
// (about 1161 x 720 on the way from 1500 x 930 to 1500 x 540): the host must only ever see
// the final size.
TEST_F (EditorFixture, TheDrawerChangesTheHeightInOneStepAtTheSameScale)
{
    const ScopedUserArea area (hugeArea);
    auto& window = openEditor (1.5f);
    const SizeRecorder recorder (window);

    window.getPanel().toggleAdvanced();
    window.getPanel().toggleAdvanced();
    window.getPanel().toggleAdvanced();

    const std::vector<juce::Rectangle<int>> expected { { 1500, 930 }, { 1500, 540 }, { 1500, 930 } };
    EXPECT_EQ (recorder.sizes, expected);
    EXPECT_FLOAT_EQ (window.getCurrentScale(), 1.5f);
    EXPECT_FLOAT_EQ (processor.platform.uiScale.load(), 1.5f);
    EXPECT_EQ (window.getView().getBounds(), juce::Rectangle<int> (1000, 620));
    EXPECT_EQ (window.getPanel().getBounds(), juce::Rectangle<int> (0, 40, 1000, 580));
}

TEST_F (EditorFixture, ResizeLimitsAndAspectRatioFollowTheDrawer)
{
    auto& window = openEditor (1.0f);

    for (const auto open : { false, true })
    {
        if (window.getPanel().isAdvancedOpen() != open)
            window.getPanel().toggleAdvanced();

        const auto height = open ? 620 : 360;
        const auto* constrainer = window.getConstrainer();
        ASSERT_NE (constrainer, nullptr);
        EXPECT_TRUE (window.isResizable());
        EXPECT_EQ (constrainer->getMinimumWidth(), 750);
        EXPECT_EQ (constrainer->getMaximumWidth(), 2000);
        EXPECT_EQ (constrainer->getMinimumHeight(), juce::roundToInt (0.75 * height));
        EXPECT_EQ (constrainer->getMaximumHeight(), 2 * height);
        EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1000.0 / height);
    }
}

// A host resize is the user's choice of size: it is stored, and the view scales with it.
TEST_F (EditorFixture, AHostResizeStoresTheScale)
{
    auto& window = openEditor (1.0f);
    window.setSize (1500, 540);

    EXPECT_FLOAT_EQ (processor.platform.uiScale.load(), 1.5f);
    EXPECT_FLOAT_EQ (window.getCurrentScale(), 1.5f);
    EXPECT_EQ (window.getView().getTransform(), juce::AffineTransform::scale (1.5f));

    // A setUiScale, as the constructor's fitting, changes the window but not the state.
    window.setUiScale (1.25f, false);
    EXPECT_EQ (window.getWidth(), 1250);
    EXPECT_FLOAT_EQ (processor.platform.uiScale.load(), 1.5f);
}

// A host size a hair off the ratio comes back one row taller than the canvas (1250 x 451 for
// 1250 x 450.00002): the picture covers that row too, so no line of the editor's fill shows
// under the panel.
TEST_F (EditorFixture, ARowLeftByAHostSizeOffTheRatioIsCovered)
{
    auto& window = openEditor (1.0f);
    const auto fill = window.getMenuLook().findColour (juce::ResizableWindow::backgroundColourId);

    for (const auto& size : { juce::Rectangle<int> (1250, 451), juce::Rectangle<int> (1000, 361) })
    {
        window.setSize (size.getWidth(), size.getHeight());
        const auto picture = window.createComponentSnapshot (window.getLocalBounds());
        const auto lastRow = picture.getHeight() - 1;
        auto fillPixels = 0;

        for (int x = 0; x < picture.getWidth(); ++x)
            fillPixels += picture.getPixelAt (x, lastRow).getARGB() == fill.getARGB() ? 1 : 0;

        EXPECT_EQ (fillPixels, 0) << size.toString();
        EXPECT_FLOAT_EQ ((float) window.getWidth() / 1000.0f, window.getCurrentScale()) << "the width still sets the scale";
    }

    // A size far off the ratio is not stretched.
    window.setSize (1000, 400);
    EXPECT_EQ (window.getView().getTransform(), juce::AffineTransform::scale (1.0f));
}

// The corner grip, dragged with the pointer in a real window: the limits and ratio hold
// and the new scale is stored.
TEST_F (EditorFixture, TheCornerGripResizesWithinTheLimitsAndStoresTheScale)
{
    const ScopedUserArea area (hugeArea);
    auto& window = openEditor (1.0f);
    DesktopWindow desktop (window);

    // Pressed 5 pixels inside the bottom-right corner, dragged by (dx, dy) and released.
    const auto dragCorner = [&] (float dx, float dy)
    {
        const auto corner = window.getLocalBounds().getBottomRight().toFloat() - juce::Point<float> (5.0f, 5.0f);
        desktop.moveTo (corner);
        desktop.press (corner);
        desktop.moveTo (corner + juce::Point<float> (dx, dy) * 0.5f);
        desktop.moveTo (corner + juce::Point<float> (dx, dy));
        desktop.release (corner + juce::Point<float> (dx, dy));
    };

    const struct
    {
        float dx, dy;
        juce::Rectangle<int> size;
    } drags[] = { { 250.0f, 20.0f, { 1250, 450 } }, { 2000.0f, 900.0f, { 2000, 720 } }, { -3000.0f, -2000.0f, { 750, 270 } } };

    for (const auto& drag : drags)
    {
        dragCorner (drag.dx, drag.dy);
        EXPECT_EQ (window.getBounds().withZeroOrigin(), drag.size);
        EXPECT_FLOAT_EQ (processor.platform.uiScale.load(), (float) drag.size.getWidth() / 1000.0f);
    }
}

// The constructor fits to the primary display; once on screen the window refits to the
// display it opened on, still without touching the stored scale.
TEST_F (EditorFixture, RefitsToItsDisplayOnceItIsOnScreen)
{
    const ScopedUserArea area (hugeArea);
    auto& window = openEditor (2.0f);
    ASSERT_EQ (window.getWidth(), 2000);

    ScopedUserArea::set ({ 1920, 1040 });
    DesktopWindow desktop (window);
    desktop.runMessageLoop (50);

    EXPECT_EQ (window.getBounds().withZeroOrigin(), juce::Rectangle<int> (1250, 450));
    EXPECT_FLOAT_EQ (processor.platform.uiScale.load(), 2.0f);
}

// A host that makes the editor before it restores the plug-in's state (Carla makes every view
// when it loads a project) shows the window at the restored scale once it reaches the screen.
// A state restored while the window is on screen leaves its size to the user.
TEST_F (EditorFixture, TheWindowOpensAtTheScaleOfAStateRestoredAfterTheEditorWasMade)
{
    const ScopedUserArea area (hugeArea);
    processor.platform.setUiScale (1.5f);
    juce::MemoryBlock savedAt150;
    processor.getStateInformation (savedAt150);

    auto& window = openEditor (0.0f);
    ASSERT_EQ (window.getWidth(), 1000);
    processor.setStateInformation (savedAt150.getData(), (int) savedAt150.getSize());

    DesktopWindow desktop (window);
    desktop.runMessageLoop (50);
    EXPECT_EQ (window.getBounds().withZeroOrigin(), juce::Rectangle<int> (1500, 540));

    processor.platform.setUiScale (1.0f);
    juce::MemoryBlock savedAt100;
    processor.getStateInformation (savedAt100);
    processor.setStateInformation (savedAt100.getData(), (int) savedAt100.getSize());
    desktop.runMessageLoop (50);
    EXPECT_EQ (window.getWidth(), 1500);
}

// A refit posted for an editor that is gone by the time it runs does nothing: the stored
// scale stays, no window comes back and the processor has no editor. (Touching the freed
// editor is the sanitizer lanes' to catch.)
TEST_F (EditorFixture, ARefitForAClosedEditorDoesNothing)
{
    solvane::test::ignoreXErrors();
    const auto windows = juce::Desktop::getInstance().getNumComponents();

    auto& window = openEditor (2.0f);
    window.addToDesktop (0);
    ASSERT_NE (window.getPeer(), nullptr) << "on screen, so the refit is posted";
    EXPECT_FLOAT_EQ (processor.platform.uiScale.load(), 2.0f);

    closeEditor();
    runMessageLoop (50);

    EXPECT_FLOAT_EQ (processor.platform.uiScale.load(), 2.0f);
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windows);
}
} // namespace
