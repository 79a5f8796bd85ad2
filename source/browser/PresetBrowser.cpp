/*
 * Builds the browser: styles the search box, wires each key to an action of the model, sets the
 * tooltips and which keys show, and reads the current preset before the first refresh(). resized()
 * places the header and footer keys from the right edge inward. On the first layout with a height,
 * it also scrolls so the current preset is the third row. rowAt and sidebarEntryAt turn a point
 * into an index using fixed row geometry.
 */
#include "PresetBrowser.h"

#include "uikit/Fonts.h"
#include "uikit/GlassPainters.h"
#include "uikit/Palette.h"

// Construction, keys and layout.
namespace tarn
{
PresetBrowser::PresetBrowser (Callbacks callbacksToUse)
    : callbacks (std::move (callbacksToUse))
{
    styleGlassEditor (searchBox, "Search presets, tags, descriptions...", true);
    searchBox.applyFontToAllText (withFallbackGlyphs (fontFor (typeface::condensedSemiBold, 17.0f, 0.02f)));
    searchBox.setTextToShowWhenEmpty ("Search presets, tags, descriptions...",
                                      palette::greyLightWarm.withAlpha ((juce::uint8) 191));
    searchBox.addListener (this);
    addAndMakeVisible (searchBox);

    loadKey.accent = true;

    factoryKey.onClick = [this] { pressFactory(); };
    userKey.onClick = [this] { pressUser(); };
    // Only user presets can be deleted; with a factory preset selected, the click does nothing.
    deleteKey.onClick = [this]
    {
        if (const auto* item = selectedItem(); item != nullptr && item->user)
            remove (*item);
    };
    saveAsKey.onClick = [this]
    {
        if (callbacks.saveAs)
            callbacks.saveAs();
    };
    // Closes after loading whatever keep-open says, unlike a row click.
    loadKey.onClick = [this]
    {
        loadSelected();
        requestClose();
    };
    keepOpenKey.onClick = [this] { pressKeepOpen(); };

    keepOpenKey.on = keepOpenIsOn();

    factoryKey.setTooltip (juce::String::fromUTF8 ("FACTORY \xc2\xb7 Show the factory presets."));
    userKey.setTooltip (juce::String::fromUTF8 ("USER \xc2\xb7 Show your own presets."));
    deleteKey.setTooltip (juce::String::fromUTF8 ("DELETE \xc2\xb7 Move the selected user preset to the recycle bin."));
    saveAsKey.setTooltip (juce::String::fromUTF8 ("SAVE AS \xc2\xb7 Save the current settings as a new user preset."));
    loadKey.setTooltip (juce::String::fromUTF8 ("LOAD \xc2\xb7 Load the selected preset and close the list."));
    keepOpenKey.setTooltip (juce::String::fromUTF8 (
        "KEEP OPEN \xc2\xb7 On: a click loads the preset and the list stays open, the arrow keys load as you go. "
        "Off: a click loads it and closes the list."));

    for (auto* key : { &factoryKey, &userKey, &deleteKey, &saveAsKey, &loadKey })
        addAndMakeVisible (key);

    // Added hidden, and shown only when there is a setKeepOpen callback to store the choice.
    addChildComponent (keepOpenKey);
    keepOpenKey.setVisible (callbacks.setKeepOpen != nullptr);

    setWantsKeyboardFocus (true);

    // Reads the current preset before refresh() so the first layout can scroll to it.
    if (callbacks.currentKey)
        selectedKey = callbacks.currentKey();

    refresh();
}

PresetBrowser::~PresetBrowser()
{
    searchBox.removeListener (this);

    // A row menu still open belongs to this browser: it goes with it.
    if (rowMenuOpen)
        juce::PopupMenu::dismissAllActiveMenus();
}

void PresetBrowser::pressKeepOpen()
{
    if (! callbacks.setKeepOpen)
        return;

    // Reads the state back through keepOpenIsOn() rather than assuming the toggle took, so the key
    // shows what was stored.
    callbacks.setKeepOpen (! keepOpenIsOn());
    keepOpenKey.on = keepOpenIsOn();
    keepOpenKey.repaint();
}

void PresetBrowser::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    // Laid out from the right. Example: width 1000 puts USER at 880 and FACTORY at 780, and the
    // search box runs from 28 to 764, 16 pixels short of FACTORY.
    userKey.setBounds (width - 120, 58, 92, 34);
    factoryKey.setBounds (userKey.getX() - 100, 58, 92, 34);
    searchBox.setBounds (28, 58, factoryKey.getX() - 44, 34);

    const auto keyY = height - 50;
    // Each footer key sits 10 pixels left of the next, with LOAD ending 28 pixels from the right
    // edge.
    loadKey.setBounds (width - 138, keyY, 110, 36);
    saveAsKey.setBounds (loadKey.getX() - 134, keyY, 124, 36);
    deleteKey.setBounds (saveAsKey.getX() - 110, keyY, 100, 36);
    keepOpenKey.setBounds (deleteKey.getX() - 134, keyY, 124, 36);

    const auto visible = visibleItems();

    // The first layout brings the current preset into view as the third row.
    if (! scrolledToSelection && height > 0)
    {
        // The height check keeps a zero-height layout from using up the one-time scroll. If keys
        // repeat, the last match wins. An index of 0 or 1 gives a negative scroll, which is left
        // to clampScroll.
        scrolledToSelection = true;

        for (size_t i = 0; i < visible.size(); ++i)
            if (visible[i].key() == selectedKey)
                scroll = (int) i - 2;
    }

    clampScroll ((int) visible.size());
}

int PresetBrowser::rowAt (const juce::Point<float> point) const
{
    const auto count = (int) visibleItems().size();
    const auto rowWidth = (float) getWidth() - 300.0f;

    // Rows start at x 262 and y 140 with a 40-pixel pitch and are 38 high, ending 38 pixels from
    // the right. Example: y 185 falls in row 1, so the result is scroll + 1. Gaps between rows and
    // points outside give −1.
    for (int i = 0; i < visibleRowCount() && scroll + i < count; ++i)
        if (juce::Rectangle<float> (262.0f, 140.0f + 40.0f * (float) i, rowWidth, 38.0f).contains (point))
            return scroll + i;

    return -1;
}

int PresetBrowser::sidebarEntryAt (const juce::Point<float> point) const
{
    // Entries start at y 108 with a 31-pixel pitch and span x 28 to 238; anywhere else gives −1.
    for (int i = 0; i < sidebar.size(); ++i)
        if (juce::Rectangle<float> (28.0f, 108.0f + 31.0f * (float) i, 210.0f, 29.0f).contains (point))
            return i;

    return -1;
}
} // namespace tarn
