/*
 * Exercises QuickStartPanel, a grid of preset tiles with keyboard and mouse selection, a START
 * key, a browse key and a startup check box. It also covers quickStartTiles, which builds the
 * tiles from the catalogue, and quickStartDueAtOpening, which reads the stored settings. Owner
 * records each callback the panel makes as a string, so the order of the calls can be compared.
 * FreshSettingsFile points the settings at a new temporary file for the length of one test. Button
 * clicks from triggerClick arrive through the message queue, so each test runs the dispatch loop
 * briefly before it checks the calls.
 */
#include <browser/DrawableResource.h>
#include <browser/PresetSummary.h>
#include <browser/QuickStartPanel.h>
#include <browser/QuickStartTiles.h>
#include <framework/FactoryPresets.h>
#include <framework/PresetCatalogue.h>
#include <framework/Settings.h>
#include <framework/SettingsValues.h>
#include <processor/SolvaneProcessor.h>
#include <uikit/Palette.h>

#include "ImageChecks.h"
#include "JucePrinters.h"
#include "MouseEvents.h"

#include <gtest/gtest.h>

namespace
{
using vandrel::ui::QuickStartPanel;

// Each tile's title and preset name carry its index, so a pick reports which tile started; tile 2,
// for example, picks "Preset 2".
std::vector<QuickStartPanel::Tile> tiles (int count)
{
    std::vector<QuickStartPanel::Tile> list;

    for (int i = 0; i < count; ++i)
        list.push_back ({ "TILE " + juce::String (i), "Description", "Summary", "Preset " + juce::String (i) });

    return list;
}

// Records what the panel asks of its owner.
struct Owner
{
    // Every callback appends its own label, so the tests compare the whole sequence, including
    // that a pick is followed by close.
    juce::StringArray calls;
    // This is the value the panel reads for the startup setting; the setter below stores the new
    // state as well as recording it.
    bool startupSetting = false;

    QuickStartPanel::Callbacks callbacks()
    {
        // The lambdas are listed in the aggregate's order: pick, browse, close, read the setting,
        // write the setting. They capture this, so the Owner must outlive any panel that holds
        // them.
        return { [this] (const juce::String& name) { calls.add ("pick " + name); },
                 [this] { calls.add ("browse"); },
                 [this] { calls.add ("close"); },
                 [this] { return startupSetting; },
                 [this] (bool on)
                 {
                     startupSetting = on;
                     calls.add (on ? "startup on" : "startup off");
                 } };
    }
};

juce::MouseEvent mouseAt (juce::Component& component, juce::Point<int> position)
{
    return solvane::test::mouseEventAt (component, position);
}

// Each settings test works on a file of its own.
struct FreshSettingsFile
{
    FreshSettingsFile()
    {
        // The counter gives each fixture its own file name within the process. Deleting the file
        // first drops anything left from an earlier run, so every test starts with no stored
        // settings.
        static int counter = 0;
        file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile ("quick-start-settings-" + juce::String (++counter) + ".xml");
        file.deleteFile();
        tarn::settings::setSettingsOverride (file);
    }

    ~FreshSettingsFile()
    {
        // The override is reset before the file is deleted, which returns later tests to the
        // default settings location.
        tarn::settings::setSettingsOverride ({});
        file.deleteFile();
    }

    juce::File file;
};
} // namespace

TEST (QuickStartPanel, KeysMoveTheSelectionAroundTheGrid)
{
    const struct
    {
        int count, from, keyCode, to;
    } cases[] {
        { 6, 2, juce::KeyPress::rightKey, 3 },  // to the first of the second row
        { 6, 5, juce::KeyPress::rightKey, 0 },  // wraps
        { 6, 0, juce::KeyPress::leftKey, 5 },
        { 6, 1, juce::KeyPress::downKey, 4 },
        { 6, 4, juce::KeyPress::downKey, 1 },
        { 6, 1, juce::KeyPress::upKey, 4 },
        { 6, 4, juce::KeyPress::upKey, 1 },
        { 5, 3, juce::KeyPress::downKey, 1 },   // (3 + 3) mod 5
        { 1, 0, juce::KeyPress::rightKey, 0 },
    };

    // The cases imply three tiles per row. Right and left step by one and wrap across the whole
    // list. Up and down move by three modulo the tile count, so with five tiles, down from 3 lands
    // on 1. A single tile stays put, yet the key is still reported as handled. Arrow keys never
    // call the owner.
    for (const auto& c : cases)
    {
        Owner owner;
        QuickStartPanel panel (tiles (c.count), c.from, owner.callbacks(), nullptr);
        EXPECT_TRUE (panel.keyPressed (juce::KeyPress (c.keyCode)));
        EXPECT_EQ (panel.getSelected(), c.to) << c.count << " tiles, from " << c.from;
        EXPECT_TRUE (owner.calls.isEmpty());
    }
}

TEST (QuickStartPanel, KeysWithModifiersOrWithoutTilesAreLeftToOthers)
{
    Owner owner;
    QuickStartPanel panel (tiles (6), 2, owner.callbacks(), nullptr);

    // Keys with ctrl, shift or alt return false, so another component can act on them, and escape
    // is not handled either; none of them changes the selection.
    for (const auto modifier : { juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::shiftModifier,
                                 juce::ModifierKeys::altModifier })
    {
        EXPECT_FALSE (panel.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, modifier, 0)));
        EXPECT_FALSE (panel.keyPressed (juce::KeyPress (juce::KeyPress::rightKey, modifier, 0)));
    }

    EXPECT_FALSE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (panel.getSelected(), 2);
    EXPECT_TRUE (owner.calls.isEmpty());

    // With no tiles, the requested selection of 3 is clamped to 0, and return and the arrow keys
    // are not handled.
    QuickStartPanel empty ({}, 3, owner.callbacks(), nullptr);
    EXPECT_EQ (empty.getSelected(), 0);
    EXPECT_FALSE (empty.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (empty.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));

    // START without tiles only closes.
    empty.getStartKey().triggerClick();
    // The click is queued; running the loop for 20 ms delivers it before the calls are checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (owner.calls, juce::StringArray ({ "close" }));
}

TEST (QuickStartPanel, TheSelectionGivenIsClamped)
{
    Owner owner;
    // A selection past the end clamps to the last tile (9 gives 5 with six tiles), and a negative
    // one clamps to 0.
    EXPECT_EQ (QuickStartPanel (tiles (6), 9, owner.callbacks(), nullptr).getSelected(), 5);
    EXPECT_EQ (QuickStartPanel (tiles (6), -2, owner.callbacks(), nullptr).getSelected(), 0);
}

TEST (QuickStartPanel, TilesLieOnAGridWithGapsThatSelectNothing)
{
    Owner owner;
    QuickStartPanel panel (tiles (6), 0, owner.callbacks(), nullptr);

    // Tiles are 334 by 128. Tile 4 sits at (382, 258), so the column step is 352 and the row step
    // is 146, leaving an 18 px gap each way.
    EXPECT_EQ (QuickStartPanel::tileBounds (0), juce::Rectangle<int> (30, 112, 334, 128));
    EXPECT_EQ (QuickStartPanel::tileBounds (4), juce::Rectangle<int> (382, 258, 334, 128));

    // The bounds are half-open. (363, 239) is tile 0's last pixel and (364, 150) is already in the
    // gap. (1067, 385) is tile 5's last pixel, and one step further on either axis hits nothing,
    // giving -1.
    const struct
    {
        juce::Point<int> point;
        int tile;
    } cases[] {
        { { 30, 112 }, 0 }, { { 363, 239 }, 0 }, { { 364, 150 }, -1 }, { { 381, 150 }, -1 },
        { { 382, 150 }, 1 }, { { 100, 240 }, -1 }, { { 100, 258 }, 3 }, { { 1067, 385 }, 5 },
        { { 1068, 385 }, -1 }, { { 1067, 386 }, -1 }, { { 10, 10 }, -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (panel.tileAt (c.point), c.tile) << c.point.toString();
}

TEST (QuickStartPanel, HoverAndClicksSelectADoubleClickStarts)
{
    Owner owner;
    QuickStartPanel panel (tiles (6), 0, owner.callbacks(), nullptr);

    // Hovering over a tile selects it. Moving into a gap leaves the selection where it was, and a
    // mouse down selects as well.
    panel.mouseMove (mouseAt (panel, QuickStartPanel::tileBounds (4).getCentre()));
    EXPECT_EQ (panel.getSelected(), 4);
    panel.mouseMove (mouseAt (panel, { 370, 150 })); // a gap keeps the selection
    EXPECT_EQ (panel.getSelected(), 4);
    panel.mouseDown (mouseAt (panel, QuickStartPanel::tileBounds (2).getCentre()));
    EXPECT_EQ (panel.getSelected(), 2);

    // A double click in a gap does nothing. A double click on a tile picks its preset and then
    // closes.
    panel.mouseDoubleClick (mouseAt (panel, { 370, 150 }));
    EXPECT_TRUE (owner.calls.isEmpty());

    panel.mouseDoubleClick (mouseAt (panel, QuickStartPanel::tileBounds (2).getCentre()));
    EXPECT_EQ (owner.calls, juce::StringArray ({ "pick Preset 2", "close" }));
}

TEST (QuickStartPanel, KeysAndTheCheckBoxReachTheirCallbacks)
{
    Owner owner;
    owner.startupSetting = false;
    QuickStartPanel panel (tiles (6), 1, owner.callbacks(), nullptr);
    panel.resized();

    EXPECT_FALSE (panel.getStartupToggle().getToggleState());
    EXPECT_FALSE (panel.getStartupToggle().getWantsKeyboardFocus());

    // The two clicks are delivered in order while the loop runs. Return is then handled at once:
    // it picks the selected tile 1 and closes.
    panel.getStartupToggle().triggerClick();
    panel.getBrowseAllKey().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));

    EXPECT_EQ (owner.calls, juce::StringArray ({ "startup on", "browse", "pick Preset 1", "close" }));
    EXPECT_TRUE (owner.startupSetting);

    // An owner without the setting shows the box ticked; missing callbacks are skipped.
    QuickStartPanel bare (tiles (6), 0, {}, nullptr);
    // With empty Callbacks the box starts ticked. Clicking, browsing and starting must all go
    // through without any callback, and the click still unticks the box.
    EXPECT_TRUE (bare.getStartupToggle().getToggleState());
    bare.getStartupToggle().triggerClick();
    bare.getBrowseAllKey().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    bare.start();
    EXPECT_FALSE (bare.getStartupToggle().getToggleState());
}

TEST (QuickStartPanel, KeysSitAtTheBottomOfTheCard)
{
    QuickStartPanel panel (tiles (6), 0, {}, nullptr);
    // The card is 1100 by 470. START ends at x 1070, leaving a 30 px right margin, and browse ends
    // at 948, 12 px before START.
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 1100, 470));
    EXPECT_EQ (panel.getStartupToggle().getBounds(), juce::Rectangle<int> (26, 418, 200, 26));
    EXPECT_EQ (panel.getStartKey().getBounds(), juce::Rectangle<int> (960, 412, 110, 38));
    EXPECT_EQ (panel.getBrowseAllKey().getBounds(), juce::Rectangle<int> (796, 412, 152, 38));
}

TEST (QuickStartPanel, TheLogoOrTheProductNameHeadsTheCard)
{
    // The header area holds either the logo or the product name. Each variant must ink more than
    // 500 pixels there, and the two images must still differ.
    const auto header = juce::Rectangle<int> (30, 16, 130, 49);

    QuickStartPanel withLogo (tiles (6), 0, {}, tarn::loadDrawableResource ("wordmark-cream.svg"));
    QuickStartPanel withoutLogo (tiles (6), 0, {}, nullptr);
    const auto logoImage = solvane::test::paintComponent (withLogo);
    const auto nameImage = solvane::test::paintComponent (withoutLogo);

    EXPECT_GT (solvane::test::inkedPixels (logoImage, header), 500);
    EXPECT_GT (solvane::test::inkedPixels (nameImage, header), 500);
    EXPECT_FALSE (solvane::test::sameImage (logoImage, nameImage));

    // The selected tile's outline is the orange accent.
    const auto tile = QuickStartPanel::tileBounds (0);
    // The top edge of the selected tile 0 must have full red, as the accent outline is drawn
    // there.
    EXPECT_EQ (logoImage.getPixelAt (tile.getCentreX(), tile.getY()).getRed(), 0xff);
}

TEST (QuickStartPanel, TheSelectedTilesSummaryStaysReadable)
{
    // The brightest pixel of each tile's summary line, over the overlay's dark card.
    const auto brightestSummaryPixel = [] (int selected, int tile)
    {
        QuickStartPanel panel (tiles (6), selected, {}, nullptr);
        const auto image = solvane::test::paintImage (panel.getWidth(), panel.getHeight(), [&panel] (juce::Graphics& g)
        {
            g.fillAll (tarn::palette::navyWarm);
            panel.paintEntireComponent (g, true);
        });

        const auto line = QuickStartPanel::tileBounds (tile);
        auto brightest = 0.0f;

        for (int y = line.getY() + 86; y < line.getY() + 106; ++y)
            for (int x = line.getX() + 22; x < line.getX() + 120; ++x)
                brightest = juce::jmax (brightest, image.getPixelAt (x, y).getPerceivedBrightness());

        return brightest;
    };

    // The selected tile's summary must be brighter than 0.6 and no dimmer than the same tile's
    // summary when it is unselected.
    EXPECT_GT (brightestSummaryPixel (1, 1), 0.6f);
    EXPECT_GE (brightestSummaryPixel (1, 1), brightestSummaryPixel (0, 1));
}

TEST (QuickStartTiles, OneTilePerPickWithItsSummaryAndTheCurrentPresetSelected)
{
    SolvaneProcessor processor;
    const auto catalogue = vandrel::buildPresetCatalogue (processor.parameters);
    const auto& picks = vandrel::quickStartPicks();
    ASSERT_EQ (picks.size(), 6u);

    // Passing picks[3]'s name selects tile 3, and each tile's title is the pick's name
    // upper-cased.
    const auto choice = vandrel::ui::quickStartTiles (catalogue, picks[3].name);
    ASSERT_EQ (choice.tiles.size(), 6u);
    EXPECT_EQ (choice.selected, 3);

    for (size_t i = 0; i < picks.size(); ++i)
    {
        const auto& tile = choice.tiles[i];
        EXPECT_EQ (tile.title, picks[i].name.toUpperCase());
        EXPECT_EQ (tile.description, picks[i].description);
        EXPECT_EQ (tile.presetName, picks[i].name);

        // The name a tile hands to pick is a factory preset the platform can load.
        EXPECT_GE (vandrel::factoryPresetIndex (tile.presetName), 1) << tile.presetName;

        // Each summary must equal the chip text of the factory entry, not a user entry, with the
        // same name.
        const auto entry = std::find_if (catalogue.begin(), catalogue.end(),
                                         [&] (const auto& e) { return ! e.user && e.name == picks[i].name; });
        ASSERT_NE (entry, catalogue.end());
        EXPECT_EQ (tile.summary, tarn::presetChipText (*entry));
    }

    // An unknown name, or one that differs only in case, falls back to tile 0. An empty catalogue
    // still yields tiles, with empty summaries.
    EXPECT_EQ (vandrel::ui::quickStartTiles (catalogue, "Init").selected, 0);
    EXPECT_EQ (vandrel::ui::quickStartTiles (catalogue, picks[3].name.toLowerCase()).selected, 0);
    EXPECT_TRUE (vandrel::ui::quickStartTiles ({}, {}).tiles[0].summary.isEmpty());
}

TEST (QuickStartTiles, StartPicksTheSelectedTilesFactoryPreset)
{
    SolvaneProcessor processor;
    const auto& picks = vandrel::quickStartPicks();
    auto choice = vandrel::ui::quickStartTiles (vandrel::buildPresetCatalogue (processor.parameters), picks[5].name);

    juce::StringArray picked;
    QuickStartPanel::Callbacks callbacks;
    callbacks.pick = [&picked] (const juce::String& name) { picked.add (name); };
    // Only pick is set, and the other callbacks stay empty. Left from tile 5 selects tile 4, so
    // START picks picks[4].
    QuickStartPanel panel (std::move (choice.tiles), choice.selected, std::move (callbacks), nullptr);

    panel.keyPressed (juce::KeyPress (juce::KeyPress::leftKey));
    panel.getStartKey().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (picked, juce::StringArray ({ picks[4].name }));
}

TEST (QuickStartTiles, TheFirstOpeningShowsItOnceThenTheCheckBoxDecides)
{
    FreshSettingsFile settings;

    // Asking marks nothing: the editor does, once the card is on screen.
    EXPECT_TRUE (vandrel::ui::quickStartDueAtOpening());
    // Asking a second time still answers true, because asking does not record that the card was
    // shown.
    EXPECT_TRUE (vandrel::ui::quickStartDueAtOpening());
    EXPECT_FALSE (tarn::settings::getQuickStartShown());
    tarn::settings::setQuickStartShown (true);
    // Once the card is marked shown, it is no longer due while the startup setting is off.
    EXPECT_FALSE (vandrel::ui::quickStartDueAtOpening());

    // The check box writes the setting the next opening reads.
    QuickStartPanel::Callbacks callbacks;
    callbacks.showAtStartup = [] { return tarn::settings::getQuickStartAtStartup(); };
    callbacks.setShowAtStartup = [] (bool on) { tarn::settings::setQuickStartAtStartup (on); };
    QuickStartPanel panel (tiles (6), 0, std::move (callbacks), nullptr);
    // A fresh settings file reads the startup setting as off, so the box starts unticked.
    EXPECT_FALSE (panel.getStartupToggle().getToggleState());

    panel.getStartupToggle().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    // After ticking the box, the card is due at every opening, as both calls show.
    EXPECT_TRUE (vandrel::ui::quickStartDueAtOpening());
    EXPECT_TRUE (vandrel::ui::quickStartDueAtOpening());

    // Stored on disk, not only in this process.
    EXPECT_TRUE (juce::PropertiesFile (settings.file, tarn::settings::settingsOptions())
                     .getBoolValue ("quickStartAtStartup", false));

    panel.getStartupToggle().triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    // Unticking turns the setting off again, and because the card is already marked shown, it is
    // no longer due.
    EXPECT_FALSE (vandrel::ui::quickStartDueAtOpening());
}
