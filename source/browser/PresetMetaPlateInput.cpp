/*
 * Turns keys, pointer movement and clicks on the plate into its actions. Keys that reach the plate
 * itself go to keyPressed, while the text-box listener callbacks handle Return, Escape, commas and
 * focus loss inside the fields, with their own rules for the tag box. Hit testing uses the same
 * rectangles as layout and painting, checked in a fixed order: keys, category pill, then the tag
 * row.
 */
#include "PresetMetaPlate.h"

#include "uikit/MenuOrigin.h"
#include "uikit/MenuPainters.h"

namespace tarn
{
namespace
{
// True when none of Shift, Ctrl or Alt is held, so Return with any of them does not save.
bool withoutShiftCtrlAlt (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    return ! modifiers.isShiftDown() && ! modifiers.isCtrlDown() && ! modifiers.isAltDown();
}
} // namespace

bool PresetMetaPlate::keyPressed (const juce::KeyPress& key)
{
    // Return saves, Escape closes, and Tab takes the suggestion only while the tag box is open;
    // other keys do nothing.
    if (key.getKeyCode() == juce::KeyPress::returnKey && withoutShiftCtrlAlt (key))
        save();
    else if (key == juce::KeyPress (juce::KeyPress::escapeKey))
        close();
    else if (key == juce::KeyPress (juce::KeyPress::tabKey) && addingTag)
        acceptSuggestion();

    // The plate is modal-looking: no key reaches the editor behind it.
    return true;
}

// The keys and the pill are tested before the tag row, and the add slot counts only while entry is
// closed, since it is the open box otherwise.
int PresetMetaPlate::hoverAt (const juce::Point<int> position) const
{
    if (saveKey().contains (position))
        return hoverSave;

    if (cancelKey().contains (position))
        return hoverCancel;

    if (categoryPill().contains (position))
        return hoverCategory;

    const auto row = tagChipBounds();

    if (! addingTag && row.add.contains (position))
        return hoverAddTag;

    // A chip at index 2 reports hoverFirstChip + 2, which is 12.
    for (size_t i = 0; i < row.chips.size(); ++i)
        if (row.chips[i].contains (position))
            return hoverFirstChip + (int) i;

    return hoverNone;
}

void PresetMetaPlate::mouseMove (const juce::MouseEvent& event)
{
    const auto now = hoverAt (event.getPosition());

    if (now != hover)
    {
        hover = now;
        repaintCard();
    }
}

// A click on a chip removes that tag. While entry is open, a click in the tag row's band to the
// right of the box accepts the suggestion and any other click does nothing more.
void PresetMetaPlate::mouseDown (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();
    const auto row = tagChipBounds();

    if (saveKey().contains (position))
        return save();

    if (cancelKey().contains (position))
        return close();

    if (categoryPill().contains (position))
        return showCategoryMenu();

    for (size_t i = 0; i < row.chips.size(); ++i)
        if (row.chips[i].contains (position))
            return removeTag ((int) i);

    if (addingTag)
    {
        // The suggestion is drawn to the right of the open tag box.
        if (position.y >= row.add.getY() && position.y <= row.add.getBottom() && position.x > row.add.getRight())
            acceptSuggestion();

        return;
    }

    // With entry closed, a click anywhere in the tags well, not only on the add slot, opens it.
    if (row.add.contains (position) || tagsWell().contains (position))
        openTagEntry();
}

// Each item captures a safe pointer and its index, so a choice made after the plate is gone does
// nothing, and the index is clamped again before it is used.
void PresetMetaPlate::showCategoryMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    const juce::Component::SafePointer<PresetMetaPlate> self (this);

    for (int i = 0; i < options.categories.size(); ++i)
    {
        menu.addItem (makeMenuItem (options.categories[i], {}, [self, i]
        {
            if (auto* plate = self.getComponent())
            {
                plate->categoryIndex = juce::jlimit (0, plate->options.categories.size() - 1, i);
                plate->repaintCard();
            }
        }, true, i == categoryIndex));
    }

    showMenuFrom (std::move (menu), juce::PopupMenu::Options()
                                        .withTargetComponent (this)
                                        .withTargetScreenArea (localAreaToGlobal (categoryPill()))
                                        .withMinimumWidth (categoryPill().getWidth()));
}

// A comma commits the box's whole text at once, so typing "lead," turns "lead" into a chip and
// empties the box.
void PresetMetaPlate::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor == &tagBox && tagBox.getText().containsChar (','))
        commitTagText();

    repaintCard();
}

// Return in a tag box holding text commits it; otherwise, including in an empty tag box, Return
// saves the plate.
void PresetMetaPlate::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    if (&editor == &tagBox && tagBox.getText().trim().isNotEmpty())
        commitTagText();
    else
        save();
}

// Escape first clears a non-empty tag box; a second Escape, or Escape in any other field, closes
// the plate.
void PresetMetaPlate::textEditorEscapeKeyPressed (juce::TextEditor& editor)
{
    if (&editor == &tagBox && tagBox.getText().isNotEmpty())
    {
        tagBox.clear();
        repaintCard();
    }
    else
    {
        close();
    }
}

// Leaving the tag box commits its text and closes tag entry; skipped while closing, so the focus
// lost on hiding changes nothing.
void PresetMetaPlate::textEditorFocusLost (juce::TextEditor& editor)
{
    if (&editor != &tagBox || closing)
        return;

    if (tagBox.getText().trim().isNotEmpty())
        commitTagText();

    addingTag = false;
    tagBox.setVisible (false);
    resized();
    repaintCard();
}
} // namespace tarn
