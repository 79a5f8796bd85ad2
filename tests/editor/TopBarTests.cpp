#include "editor/TopBar.h"

#include "uikit/Palette.h"

#include "DesktopWindow.h"
#include "TopBarKeys.h"
#include "ImageChecks.h"
#include "JucePrinters.h"
#include "NonLatinNames.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using solvane::test::DesktopWindow;
using solvane::test::brightPixels;
using solvane::test::paintComponent;
namespace palette = tarn::palette;

using solvane::test::aToB;
using solvane::test::bToA;

using solvane::test::key;

// A bar whose every callback counts its calls under its own name.
struct CountingBar
{
    CountingBar()
    {
        const auto count = [this] (const char* name) { return [this, name] { ++calls[name]; }; };

        bar.onPrev = count ("prev");
        bar.onNext = count ("next");
        bar.onDefault = count ("default");
        bar.onSave = count ("save");
        bar.onSaveAs = count ("saveAs");
        bar.onUndo = count ("undo");
        bar.onRedo = count ("redo");
        bar.onCopy = count ("copy");
        bar.onMenu = count ("menu");
        bar.onNameClick = count ("name");
        bar.onBadgeClick = count ("badge");
        bar.onSlot = [this] (int slot) { ++calls["slot " + std::to_string (slot)]; };
    }

    std::map<std::string, int> calls;
    tarn::TopBar bar { "SOLVANE" };
};

TEST (TopBar, StartsOnSlotAWithKeysInPlace)
{
    tarn::TopBar bar ("SOLVANE");

    EXPECT_EQ (bar.getWidth(), 1000);
    EXPECT_EQ (bar.getHeight(), 40);
    EXPECT_EQ (bar.getPresetName(), "Default");
    EXPECT_EQ (bar.getBankTag(), "FACTORY");
    EXPECT_EQ (key (bar, "A > B").getButtonText(), aToB);
    EXPECT_TRUE (key (bar, "A").getToggleState());
    EXPECT_FALSE (key (bar, "B").getToggleState());

    const struct
    {
        const char* name;
        juce::Rectangle<int> bounds;
        const char* tooltip;
    } table[] = {
        { "prev", { 114, 8, 22, 23 }, "PRESETS \xc2\xb7 Click the name for the list; the arrows step through." },
        { "next", { 424, 8, 22, 23 }, "PRESETS \xc2\xb7 Click the name for the list; the arrows step through." },
        { "default", { 452, 8, 24, 23 }, "LOAD DEFAULT \xc2\xb7 Back to the default preset." },
        { "SAVE", { 482, 8, 40, 23 }, "SAVE \xc2\xb7 Save over your user preset, or as a new one." },
        { "SAVE AS", { 528, 8, 54, 23 }, "SAVE AS \xc2\xb7 Save the current settings as a new user preset." },
        { "undo", { 588, 8, 28, 24 }, "UNDO \xc2\xb7 Undo the last change (Ctrl/Cmd+Z)." },
        { "redo", { 622, 8, 28, 24 }, "REDO \xc2\xb7 Redo the last undone change (Ctrl/Cmd+Y)." },
        { "A", { 839, 8, 24, 23 }, "A \xc2\xb7 Settings slot A. Click to switch." },
        { "B", { 869, 8, 24, 23 }, "B \xc2\xb7 Settings slot B. Click to switch." },
        { "A > B", { 899, 8, 52, 23 }, "COPY \xc2\xb7 Copy the current settings to the other slot." },
        { "menu", { 959, 7, 29, 25 }, "MENU \xc2\xb7 Window size, presets, MIDI, tooltips and more." },
    };

    for (const auto& entry : table)
    {
        auto& button = key (bar, entry.name);
        EXPECT_EQ (button.getBounds(), entry.bounds) << entry.name;
        EXPECT_EQ (button.getTooltip(), juce::String::fromUTF8 (entry.tooltip)) << entry.name;
        EXPECT_FALSE (button.getWantsKeyboardFocus()) << entry.name;
    }

    EXPECT_EQ (&key (bar, "menu"), &bar.menuKey);

    // The right-hand group keeps its distance from the right edge in a wider bar.
    bar.setSize (1200, 40);
    EXPECT_EQ (key (bar, "A").getX(), 1039);
    EXPECT_EQ (key (bar, "menu").getX(), 1159);
    EXPECT_EQ (key (bar, "prev").getX(), 114);
}

TEST (TopBar, EachKeyCallsItsCallback)
{
    CountingBar counting;
    auto& bar = counting.bar;
    DesktopWindow window (bar);

    const std::pair<const char*, const char*> table[] = {
        { "prev", "prev" },   { "next", "next" },       { "default", "default" }, { "SAVE", "save" },
        { "SAVE AS", "saveAs" }, { "undo", "undo" },    { "redo", "redo" },       { "A", "slot 0" },
        { "B", "slot 1" },    { "A > B", "copy" },      { "menu", "menu" },
    };

    for (const auto& [name, callback] : table)
    {
        counting.calls.clear();
        window.click (key (bar, name).getBounds().getCentre().toFloat());
        EXPECT_EQ (counting.calls, (std::map<std::string, int> { { callback, 1 } })) << name;
    }

    // A disabled undo or redo key does nothing; enabled again, it works.
    bar.setUndoRedoEnabled (false, true);
    EXPECT_FALSE (key (bar, "undo").isEnabled());
    EXPECT_TRUE (key (bar, "redo").isEnabled());
    counting.calls.clear();
    window.click (key (bar, "undo").getBounds().getCentre().toFloat());
    EXPECT_TRUE (counting.calls.empty());

    // A key's toggle light follows setSlot only: clicking B asks, the editor decides.
    EXPECT_TRUE (key (bar, "A").getToggleState());
    EXPECT_FALSE (key (bar, "B").getToggleState());
}

// Before the editor fills the callbacks, every key and click area still takes its click,
// and the bar shows what it showed: no key lights or changes its text on its own.
TEST (TopBar, KeysWithoutCallbacksDoNothing)
{
    tarn::TopBar bar ("SOLVANE");
    bar.setBadge ("UPDATE 1.0.3");
    DesktopWindow window (bar);

    struct Heard : juce::Button::Listener
    {
        void buttonClicked (juce::Button* button) override { names.add (button->getName()); }
        juce::StringArray names;
    } heard;

    juce::StringArray keys;

    for (auto* child : bar.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child))
        {
            button->addListener (&heard);
            keys.add (button->getName());
        }
    }

    const auto shown = [&bar]
    {
        juce::StringArray state { bar.getPresetName(), bar.getBankTag(), bar.getBadgeText(),
                                  juce::String (bar.getActiveSlot()) };

        for (auto* child : bar.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child))
                state.add (button->getName() + ": " + button->getButtonText() + (button->getToggleState() ? " on" : " off")
                           + (button->isEnabled() ? "" : " disabled"));

        return state;
    };
    const auto before = shown();
    ASSERT_EQ (keys.size(), 11);

    for (auto* child : bar.getChildren())
        window.click (child->getBounds().getCentre().toFloat());

    window.click ({ 150.0f, 20.0f });
    window.click (bar.badgeBounds().getCentre());

    EXPECT_EQ (heard.names, keys) << "each key took its click";
    EXPECT_EQ (shown(), before);

    for (auto* child : bar.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            button->removeListener (&heard);
}

TEST (TopBar, NameBoxAndBadgeClicks)
{
    CountingBar counting;
    auto& bar = counting.bar;
    DesktopWindow window (bar);

    const auto clicks = [&] (juce::Point<float> at)
    {
        counting.calls.clear();
        window.click (at);
        return counting.calls;
    };

    using Calls = std::map<std::string, int>;
    EXPECT_EQ (clicks ({ 150.0f, 20.0f }), (Calls { { "name", 1 } }));
    EXPECT_EQ (clicks ({ 141.9f, 6.5f }), (Calls { { "name", 1 } })); // the box's own corner is inside
    EXPECT_EQ (clicks ({ 420.0f, 20.0f }), Calls {});                 // between the box and the next key
    EXPECT_EQ (clicks ({ 300.0f, 35.0f }), Calls {});                 // below the box

    // Right clicks and drags are no clicks.
    counting.calls.clear();
    window.click ({ 150.0f, 20.0f }, juce::ModifierKeys::rightButtonModifier);
    window.press ({ 150.0f, 20.0f });
    window.moveTo ({ 200.0f, 20.0f });
    window.release ({ 200.0f, 20.0f });
    EXPECT_TRUE (counting.calls.empty());

    // A press held a while is still a click.
    window.press ({ 150.0f, 20.0f });
    DesktopWindow::runMessageLoop (400);
    window.release ({ 150.0f, 20.0f });
    EXPECT_EQ (counting.calls, (Calls { { "name", 1 } }));

    // With a badge, a click on it is the badge's, not the name box's.
    EXPECT_TRUE (bar.badgeBounds().isEmpty());
    bar.setBadge ("UPDATE 1.0.3");
    const auto badge = bar.badgeBounds();
    EXPECT_FLOAT_EQ (badge.getRight(), 412.9f);
    EXPECT_FLOAT_EQ (badge.getY(), 11.5f);
    EXPECT_FLOAT_EQ (badge.getHeight(), 16.0f);
    EXPECT_EQ (clicks (badge.getCentre()), (Calls { { "badge", 1 } }));
    EXPECT_EQ (clicks ({ 150.0f, 20.0f }), (Calls { { "name", 1 } }));
}

TEST (TopBar, TooltipsOfTheNameBoxAndBadge)
{
    tarn::TopBar bar ("SOLVANE");
    const auto presets = juce::String::fromUTF8 ("PRESETS \xc2\xb7 Click the name for the list; the arrows step through.");
    const auto update = juce::String::fromUTF8 ("UPDATE \xc2\xb7 A newer version is available: what is new, and the download link.");

    EXPECT_EQ (bar.tooltipAt ({ 150.0f, 20.0f }), presets);
    EXPECT_EQ (bar.tooltipAt ({ 50.0f, 20.0f }), juce::String());

    bar.setBadge ("UPDATE 1.0.3");
    EXPECT_EQ (bar.tooltipAt (bar.badgeBounds().getCentre()), update);

    // A badge that is no update notice has the name box's tooltip.
    bar.setBadge ("OFFLINE");
    EXPECT_EQ (bar.tooltipAt (bar.badgeBounds().getCentre()), presets);
}

bool isOutlinedIn (const juce::Image& image, juce::Colour colour)
{
    // The outline's left line covers most of pixel column 142.
    const auto pixel = image.getPixelAt (142, 20);
    const auto distance = [pixel] (juce::Colour c)
    {
        return std::abs (pixel.getRed() - c.getRed()) + std::abs (pixel.getGreen() - c.getGreen())
             + std::abs (pixel.getBlue() - c.getBlue());
    };

    const auto other = colour == palette::steelWarm ? palette::slateWarm : palette::steelWarm;
    return distance (colour) < distance (other);
}

TEST (TopBar, PointerOverTheNameBoxShowsAHandAndALighterOutline)
{
    tarn::TopBar bar ("SOLVANE");
    DesktopWindow window (bar);

    EXPECT_TRUE (isOutlinedIn (paintComponent (bar), palette::slateWarm));

    window.moveTo ({ 150.0f, 20.0f });
    EXPECT_EQ (bar.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_TRUE (isOutlinedIn (paintComponent (bar), palette::steelWarm));

    window.moveTo ({ 60.0f, 20.0f });
    EXPECT_EQ (bar.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    EXPECT_TRUE (isOutlinedIn (paintComponent (bar), palette::slateWarm));

    window.moveTo ({ 150.0f, 20.0f });
    window.leave();
    EXPECT_EQ (bar.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    EXPECT_TRUE (isOutlinedIn (paintComponent (bar), palette::slateWarm));
}

TEST (TopBar, SlotKeysAndTheCopiedFlash)
{
    // A bar closed during a flash is left alone by its restore, which comes while the rest runs.
    auto closing = std::make_unique<tarn::TopBar> ("SOLVANE");
    closing->showCopied();
    closing.reset();

    tarn::TopBar bar ("SOLVANE");
    auto& copy = key (bar, "A > B");

    bar.setSlot (1, bToA);
    EXPECT_EQ (bar.getActiveSlot(), 1);
    EXPECT_FALSE (key (bar, "A").getToggleState());
    EXPECT_TRUE (key (bar, "B").getToggleState());
    EXPECT_EQ (copy.getButtonText(), bToA);

    // A slot change during the flash shows its label once the flash is over.
    bar.showCopied();
    EXPECT_EQ (copy.getButtonText(), "COPIED");
    bar.setSlot (0, aToB);
    EXPECT_EQ (copy.getButtonText(), "COPIED");
    EXPECT_TRUE (key (bar, "A").getToggleState());
    DesktopWindow::runMessageLoop (700);
    EXPECT_EQ (copy.getButtonText(), "COPIED");
    DesktopWindow::runMessageLoop (400);
    EXPECT_EQ (copy.getButtonText(), aToB);

    // A second flash within 900 ms: the first restore still comes 900 ms after the first.
    bar.showCopied();
    DesktopWindow::runMessageLoop (500);
    bar.showCopied();
    DesktopWindow::runMessageLoop (550);
    EXPECT_EQ (copy.getButtonText(), aToB);

}

// The rightmost column in the name box where the preset name has ink: bright and paper white,
// unlike the dark bank tag and the sand badge text.
int nameInkEnd (tarn::TopBar& bar)
{
    const auto image = paintComponent (bar);
    int last = -1;

    for (int x = 150; x < 418; ++x)
        for (int y = 8; y < 32; ++y)
            if (const auto pixel = image.getPixelAt (x, y);
                pixel.getPerceivedBrightness() > 0.6f && pixel.getFloatBlue() > 0.85f * pixel.getFloatRed())
                last = x;

    return last;
}

TEST (TopBar, PresetNameMakesRoomForTagAndBadge)
{
    tarn::TopBar bar ("SOLVANE");
    const juce::String longName = "A long preset name that goes on and on beyond the box";

    bar.setPreset (longName, "FACTORY");
    EXPECT_EQ (bar.getPresetName(), longName);
    EXPECT_EQ (bar.getBankTag(), "FACTORY");
    const auto withTag = nameInkEnd (bar);

    bar.setPreset (longName, "");
    const auto withoutTag = nameInkEnd (bar);
    EXPECT_GT (withoutTag, withTag + 20);
    EXPECT_LE (withoutTag, 408);

    bar.setBadge ("UPDATE 1.0.3");
    EXPECT_EQ (bar.getBadgeText(), "UPDATE 1.0.3");
    const auto withBadge = nameInkEnd (bar);
    EXPECT_LT ((float) withBadge, bar.badgeBounds().getX() - 8.0f);

    // A short name is drawn whole, from the box's left.
    bar.setBadge ({});
    bar.setPreset ("Init", "USER");
    EXPECT_GT (nameInkEnd (bar), 155);
    EXPECT_LT (nameInkEnd (bar), 200);
}

TEST (TopBar, AJapanesePresetNameShowsItsGlyphsNotBoxes)
{
    const auto name = solvane::test::japaneseName();

    if (! solvane::test::installedFontsCover (name))
        GTEST_SKIP() << solvane::test::noInstalledFontMessage();

    const auto nameBox = [] (const juce::String& presetName)
    {
        tarn::TopBar bar ("SOLVANE");
        bar.setPreset (presetName, "USER");
        return paintComponent (bar, 2.0f).getClippedImage (tarn::TopBar::nameBoxBounds().toNearestInt() * 2);
    };

    const auto shown = nameBox (name);
    EXPECT_GT (brightPixels (shown, shown.getBounds()), 100);
    EXPECT_FALSE (solvane::test::sameImage (shown, nameBox (solvane::test::boxesFor (name))));
}

TEST (TopBar, BackgroundIsRenderedOncePerScaleAndWidth)
{
    tarn::TopBar bar ("SOLVANE");

    paintComponent (bar, 1.0f);
    const auto atOne = bar.getBackgroundImage();
    EXPECT_EQ (atOne.getBounds(), juce::Rectangle<int> (1000, 40));

    paintComponent (bar, 1.0f);
    EXPECT_TRUE (bar.getBackgroundImage() == atOne); // the same pixels, not a copy

    paintComponent (bar, 1.5f);
    const auto atOneAndAHalf = bar.getBackgroundImage();
    EXPECT_EQ (atOneAndAHalf.getBounds(), juce::Rectangle<int> (1500, 60));
    EXPECT_FLOAT_EQ (bar.getBackgroundScale(), 1.5f);

    // Another display of the same scale, give or take rounding, keeps it.
    paintComponent (bar, 1.5001f);
    EXPECT_TRUE (bar.getBackgroundImage() == atOneAndAHalf);

    bar.setSize (1200, 40);
    paintComponent (bar, 1.5f);
    EXPECT_EQ (bar.getBackgroundImage().getBounds(), juce::Rectangle<int> (1800, 60));
}

TEST (TopBar, WordmarkOrMonogram)
{
    const juce::Rectangle<int> mark { 14, 9, 21, 21 }, name { 44, 8, 64, 23 };

    tarn::TopBar plain ("SOLVANE");
    const auto withName = paintComponent (plain);
    EXPECT_GT (brightPixels (withName, mark), 100);
    EXPECT_GT (brightPixels (withName, name), 50);

    // Once a logo was set, even a missing one, the product name is no longer drawn.
    plain.setLogo (nullptr);
    const auto monogramOnly = paintComponent (plain);
    EXPECT_GT (brightPixels (monogramOnly, mark), 100);
    EXPECT_EQ (brightPixels (monogramOnly, name), 0);

    // A logo is drawn left-aligned in the area before the previous key.
    auto logo = std::make_unique<juce::DrawableRectangle>();
    logo->setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 200.0f, 50.0f)));
    logo->setFill (juce::Colours::white);
    plain.setLogo (std::move (logo));
    const auto withLogo = paintComponent (plain);
    EXPECT_GT (brightPixels (withLogo, { 12, 9, 94, 21 }), 94 * 21 - 200);
    EXPECT_EQ (brightPixels (withLogo, { 12, 0, 100, 6 }), 0);
}
} // namespace
