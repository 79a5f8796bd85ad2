#pragma once

#include "editor/TipRow.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace solvane::test
{
// A menu's top-level rows as short texts, for comparing with a table:
// "# TITLE" a header, "-" a separator, else "v " when ticked or two spaces, "(off) " when
// disabled, the text, " | " and the right-hand text when there is one, " >" for a sub-menu.
inline juce::StringArray menuRows (const juce::PopupMenu& menu)
{
    juce::StringArray rows;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSeparator)
            rows.add ("-");
        else if (item.isSectionHeader)
            rows.add ("# " + item.text);
        else
            rows.add (juce::String (item.isTicked ? "v " : "  ") + (item.isEnabled ? "" : "(off) ") + item.text
                      + (item.shortcutKeyDescription.isNotEmpty() ? " | " + item.shortcutKeyDescription : juce::String())
                      + (item.subMenu != nullptr ? " >" : ""));
    }

    return rows;
}

// The top-level item with that text, or null.
inline const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text)
            return &it.getItem();

    return nullptr;
}

// The tooltip a row carries through its TipRow, empty without one.
inline juce::String tipOf (const juce::PopupMenu::Item& item)
{
    auto* row = dynamic_cast<tarn::TipRow*> (item.customComponent.get());
    return row != nullptr ? row->getTooltip() : juce::String();
}
} // namespace solvane::test
