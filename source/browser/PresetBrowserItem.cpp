#include "PresetBrowserItem.h"

#include "PresetSummary.h"

namespace tarn
{
std::vector<PresetBrowserItem> toBrowserItems (const std::vector<vandrel::PresetCatalogueEntry>& entries)
{
    std::vector<PresetBrowserItem> items;
    items.reserve (entries.size());

    for (const auto& entry : entries)
        items.push_back ({ entry.user, entry.index, entry.name, entry.category, entry.description, entry.tags,
                           entry.hidden, entry.quickIndex, presetChipText (entry), presetVoiceLabel (entry) });

    return items;
}
} // namespace tarn
