/*
 * Lays out and drives the quick-start card. Tiles sit in a fixed three-column grid with a
 * selection that hover, click and the arrow keys move, and the keys and check box sit along the
 * bottom. The constructor wires each control to its callback. start() is the one way a choice
 * leaves the panel: it hands the selected preset's name to pick, then asks to close. The panel
 * keeps the keyboard focus to itself so Return always reaches keyPressed.
 */
#include "QuickStartPanel.h"

#include "uikit/Palette.h"

namespace vandrel::ui
{
namespace
{
constexpr int columns = 3;
constexpr int tileWidth = 334;
constexpr int tileHeight = 128;
constexpr int gap = 18;
} // namespace

QuickStartPanel::QuickStartPanel (std::vector<Tile> tilesToShow, const int selectedIndex, Callbacks callbacksToUse,
                                  std::unique_ptr<juce::Drawable> logoToDraw)
    : tiles (std::move (tilesToShow)),
      selected (juce::jlimit (0, juce::jmax (0, (int) tiles.size() - 1), selectedIndex)),
      callbacks (std::move (callbacksToUse)),
      logo (std::move (logoToDraw))
{
    startKey.accent = true;

    startupToggle.setLookAndFeel (&check);
    startupToggle.setColour (juce::ToggleButton::textColourId, tarn::palette::paperWarm);
    // Without a showAtStartup callback the toggle starts ticked.
    startupToggle.setToggleState (callbacks.showAtStartup ? callbacks.showAtStartup() : true,
                                  juce::dontSendNotification);

    // Like the glass keys, the check box never takes the keyboard focus: Return stays START.
    startupToggle.setWantsKeyboardFocus (false);
    startupToggle.setMouseClickGrabsKeyboardFocus (false);

    browseAllKey.onClick = [this]
    {
        if (callbacks.browseAll)
            callbacks.browseAll();
    };
    startKey.onClick = [this] { start(); };
    startupToggle.onClick = [this]
    {
        if (callbacks.setShowAtStartup)
            callbacks.setShowAtStartup (startupToggle.getToggleState());
    };

    addAndMakeVisible (browseAllKey);
    addAndMakeVisible (startKey);
    addAndMakeVisible (startupToggle);

    setWantsKeyboardFocus (true);
    setSize (panelWidth, panelHeight);
}

QuickStartPanel::~QuickStartPanel()
{
    // The look goes before the toggle that uses it.
    startupToggle.setLookAndFeel (nullptr);
}

juce::Rectangle<int> QuickStartPanel::tileBounds (const int index)
{
    // Tile 4 lies in column 1, row 1: x = 30 + 352 = 382 and y = 112 + 146 = 258.
    return { 30 + (index % columns) * (tileWidth + gap), 112 + (index / columns) * (tileHeight + gap), tileWidth,
             tileHeight };
}

int QuickStartPanel::tileAt (const juce::Point<int> position) const
{
    for (int i = 0; i < (int) tiles.size(); ++i)
        if (tileBounds (i).contains (position))
            return i;

    return -1;
}

void QuickStartPanel::start()
{
    // The index check keeps an empty tile list from being read. close runs whether or not a preset
    // was picked.
    if (juce::isPositiveAndBelow (selected, (int) tiles.size()) && callbacks.pick)
        callbacks.pick (tiles[(size_t) selected].presetName);

    if (callbacks.close)
        callbacks.close();
}

void QuickStartPanel::select (const int index)
{
    selected = index;
    repaint();
}

void QuickStartPanel::mouseMove (const juce::MouseEvent& event)
{
    // Hovering selects; leaving the tiles keeps the selection.
    const auto index = tileAt (event.getPosition());

    // Skips the repaint while the pointer stays on the tile already selected.
    if (index >= 0 && index != selected)
        select (index);
}

void QuickStartPanel::mouseDown (const juce::MouseEvent& event)
{
    if (const auto index = tileAt (event.getPosition()); index >= 0)
        select (index);
}

void QuickStartPanel::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (tileAt (event.getPosition()) >= 0)
        start();
}

bool QuickStartPanel::keyPressed (const juce::KeyPress& key)
{
    const auto count = (int) tiles.size();
    const auto modifiers = key.getModifiers();

    // Returning false hands the key on to other handlers. The zero check also keeps the modulo
    // below from dividing by zero.
    if (count == 0 || modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown())
        return false;

    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::returnKey)
        start();
    else if (code == juce::KeyPress::leftKey)
        select ((selected + count - 1) % count);
    else if (code == juce::KeyPress::rightKey)
        select ((selected + 1) % count);
    else if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
        select ((selected + columns) % count); // two rows of three: the tile above or below
    else
        return false;

    return true;
}

void QuickStartPanel::resized()
{
    startupToggle.setBounds (26, 418, 200, 26);
    // Browse all sits left of start with a 12 pixel gap: 960 - 164 = 796, and 796 + 152 = 948.
    startKey.setBounds (960, 412, 110, 38);
    browseAllKey.setBounds (startKey.getX() - 164, 412, 152, 38);
}
} // namespace vandrel::ui
