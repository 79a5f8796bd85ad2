/*
 * Gives preset rows their identity key and their search test, and builds them from catalogue
 * entries.
 */
#include "PresetBrowserItem.h"

#include "PresetSummary.h"
#include "framework/PresetLists.h"

namespace tarn
{
juce::String PresetBrowserItem::key() const
{
    return vandrel::presetKey (user, name);
}

bool PresetBrowserItem::matches (const juce::StringArray& tokens) const
{
    // Tags are joined once per call, so each token needs only one search across all of them; an
    // empty token list skips the loop and matches.
    const auto joinedTags = tags.joinIntoString (" ");

    for (const auto& token : tokens)
        if (! (name.containsIgnoreCase (token) || category.containsIgnoreCase (token)
               || description.containsIgnoreCase (token) || joinedTags.containsIgnoreCase (token)))
            return false;

    return true;
}

std::vector<PresetBrowserItem> toBrowserItems (const std::vector<vandrel::PresetCatalogueEntry>& entries)
{
    std::vector<PresetBrowserItem> items;
    items.reserve (entries.size());

    // The values are given in the declaration order of PresetBrowserItem, so reordering its fields
    // would assign them to the wrong members.
    for (const auto& entry : entries)
        items.push_back ({ entry.user, entry.index, entry.name, entry.category, entry.description, entry.tags,
                           entry.hidden, entry.quickIndex, presetChipText (entry), presetVoiceLabel (entry) });

    return items;
}
} // namespace tarn
