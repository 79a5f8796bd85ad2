/*
 * Turns pointer, wheel and key input into changes of the hover, selection, scroll and section
 * state that the painting code reads. rowAt gives an index into visibleItems with the scroll
 * already included, while hoverRow holds the on-screen offset, so scroll is subtracted or added
 * when moving between the two. A click in the star column toggles a favourite, and a right click
 * selects the row and opens its menu. Any other click on a row loads it and closes the browser
 * unless KEEP OPEN is on.
 */
#include "PresetBrowser.h"

// Mouse, keys, the search box and tooltips: what the user does to the list.
namespace tarn
{
namespace
{
// True only for that key with no modifier held, so Shift+Up or Cmd+Return are not handled here and
// keyPressed returns false for them.
bool isPlain (const juce::KeyPress& key, int keyCode)
{
    return key.getKeyCode() == keyCode
        && ! key.getModifiers().isAnyModifierKeyDown();
}
} // namespace

void PresetBrowser::mouseMove (const juce::MouseEvent& event)
{
    const auto entry = sidebarEntryAt (event.position);
    // mouseDown indexes visibleItems with rowAt directly, so subtracting scroll gives the
    // on-screen row that paintRows compares with hoverRow; a miss turns negative and becomes -1.
    const auto row = rowAt (event.position) - scroll;
    const auto newHoverRow = row >= 0 ? row : -1;

    // Repaints only when the hover actually changed, not on every movement.
    if (entry != hoverEntry || newHoverRow != hoverRow)
    {
        hoverEntry = entry;
        hoverRow = newHoverRow;
        repaint();
    }
}

void PresetBrowser::mouseExit (const juce::MouseEvent&)
{
    hoverEntry = -1;
    hoverRow = -1;
    repaint();
}

void PresetBrowser::mouseDown (const juce::MouseEvent& event)
{
    if (const auto entry = sidebarEntryAt (event.position); entry >= 0)
    {
        chooseSection (sidebar[entry]);
        return;
    }

    const auto index = rowAt (event.position);

    if (index < 0)
        return;

    const auto item = visibleItems()[(size_t) index];

    if (event.mods.isPopupMenu())
    {
        select (item);
        showRowMenu (item);
    }
    else if (event.position.x < 262.0f + std::min ((float) getWidth() - 300.0f, 34.0f))
    {
        // The star column starts at 262 and is 34 wide, or narrower when the row area (width -
        // 300) is smaller; a click there toggles without selecting or loading.
        toggleFavourite (item);
    }
    else
    {
        select (item);
        loadSelected();

        if (! keepOpenIsOn())
            requestClose();
    }
}

void PresetBrowser::mouseDoubleClick (const juce::MouseEvent& event)
{
    // Ignores the clicks that mouseDown does not load from: misses, right clicks and the star
    // column.
    if (rowAt (event.position) < 0 || event.mods.isPopupMenu()
        || event.position.x < 262.0f + std::min ((float) getWidth() - 300.0f, 34.0f))
        return;

    // With KEEP OPEN off the first click of the two has already loaded and closed.
    if (keepOpenIsOn())
        requestClose();
}

void PresetBrowser::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    scroll += wheel.deltaY < 0.0f ? 1 : -1;
    clampScroll ((int) visibleItems().size());
    repaint();
}

bool PresetBrowser::keyPressed (const juce::KeyPress& key)
{
    if (isPlain (key, juce::KeyPress::escapeKey) && callbacks.close)
    {
        requestClose();
        return true;
    }

    const auto visible = visibleItems();
    const auto count = (int) visible.size();

    if (count == 0)
        return false;

    int selected = 0;

    // Position of the selection in the visible list; it ends equal to count when nothing is
    // selected or the selection is filtered out.
    while (selected < count && visible[(size_t) selected].key() != selectedKey)
        ++selected;

    const auto up = isPlain (key, juce::KeyPress::upKey);

    if (up || isPlain (key, juce::KeyPress::downKey))
    {
        // Steps by one and stops at either end; with no visible selection it goes to row 0.
        // Example: 5 rows with row 4 selected, Down keeps row 4.
        const auto target = selected < count ? juce::jlimit (0, count - 1, selected + (up ? -1 : 1)) : 0;
        select (visible[(size_t) target]);

        if (keepOpenIsOn())
            loadSelected();

        // Scrolls just enough to keep the target on screen. Example: 9 rows shown, scroll 0,
        // target 10 gives scroll 10 - 9 + 1 = 2.
        if (target < scroll)
            scroll = target;
        else if (target >= scroll + visibleRowCount())
            scroll = target - visibleRowCount() + 1;

        repaint();
        return true;
    }

    if (isPlain (key, juce::KeyPress::returnKey))
    {
        // Return loads and closes whatever KEEP OPEN says.
        loadSelected();
        requestClose();
        return true;
    }

    return false;
}

void PresetBrowser::textEditorTextChanged (juce::TextEditor&)
{
    // The filtered list has changed, so the old scroll could point past its end.
    scroll = 0;
    repaint();
}

void PresetBrowser::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    requestClose();
}

juce::String PresetBrowser::getTooltip()
{
    const auto visible = visibleItems();

    // hoverRow is on-screen, so scroll is added to find the list entry; the bound check covers a
    // list that shrank since the last mouse move.
    if (hoverRow >= 0 && scroll + hoverRow < (int) visible.size())
        return visible[(size_t) (scroll + hoverRow)].description;

    return {};
}
} // namespace tarn
