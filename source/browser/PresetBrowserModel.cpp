/*
 * Derives what the list shows from the items, the favourites and the section, and reacts to
 * section, filter and favourite changes. refresh reloads items and favourites from the callbacks
 * and rebuilds the sidebar. visibleItems filters by section, search tokens and the factory and
 * user switches on every call, so no filtered list is kept. The selection is stored as a key
 * rather than a pointer or index, so it survives refreshes and filtering, and selectedItem looks
 * it up again each time.
 */
#include "PresetBrowser.h"

#include <algorithm>

// Which rows are offered, in which order, which one is selected, and how the filters,
// sections and favourites react to the user.
namespace tarn
{
namespace
{
const juce::String allSection ("All");
const juce::String favouritesSection ("Favourites");
const juce::String recentSection ("Recent");
const juce::String quickStartSection ("Quick Start");
const juce::String userSection ("User");

// Recent is not handled here: sectionItems answers it from the recent list before calling this.
// Any other name is compared exactly with the item's category.
bool belongsTo (const PresetBrowser::Item& item, const juce::String& sectionName, const juce::StringArray& favourites)
{
    if (sectionName == allSection)
        return true;

    if (sectionName == favouritesSection)
        return favourites.contains (item.key());

    if (sectionName == quickStartSection)
        return item.quickIndex >= 0;

    if (sectionName == userSection)
        return item.user;

    return item.category == sectionName;
}

void addOnce (juce::StringArray& list, const juce::String& entry)
{
    if (! list.contains (entry))
        list.add (entry);
}
} // namespace

juce::StringArray PresetBrowser::buildSidebar() const
{
    // The fixed entries come first, then the callbacks' categories in their order, then any other
    // factory category in item order, and User last.
    juce::StringArray entries { allSection, favouritesSection, recentSection };

    if (callbacks.hasQuickStart)
        entries.add (quickStartSection);

    for (const auto& category : callbacks.categories)
        addOnce (entries, category);

    // Categories of user presets never make entries: the sidebar keeps the factory's order.
    for (const auto& item : items)
        if (! item.user && item.category != "Init" && item.category.isNotEmpty())
            addOnce (entries, item.category);

    // Removing before adding leaves a single User entry at the end, even if a category is called
    // User.
    entries.removeString (userSection);
    entries.add (userSection);
    return entries;
}

juce::StringArray PresetBrowser::searchTokens (const juce::String& text)
{
    juce::StringArray pieces;
    // Splits on single spaces; runs of spaces leave empty pieces that the check below drops.
    // Example: "#Warm  pad" gives Warm and pad, and a bare ## gives nothing.
    pieces.addTokens (text.trim(), " ", "");

    juce::StringArray tokens;

    for (auto piece : pieces)
    {
        while (piece.startsWithChar ('#'))
            piece = piece.substring (1);

        piece = piece.trim();

        if (piece.isNotEmpty())
            tokens.add (piece);
    }

    return tokens;
}

std::vector<PresetBrowser::Item> PresetBrowser::sectionItems (const juce::String& sectionName,
                                                              const juce::String& searchText) const
{
    const auto tokens = searchTokens (searchText);
    std::vector<Item> rows;

    if (sectionName == recentSection)
    {
        const auto keys = callbacks.recent ? callbacks.recent() : juce::StringArray();

        // Rows follow the order of the recent keys, not the order of items.
        for (const auto& key : keys)
            for (const auto& item : items)
                if (item.key() == key && item.matches (tokens))
                    rows.push_back (item);

        return rows;
    }

    for (const auto& item : items)
        if (belongsTo (item, sectionName, favourites) && item.matches (tokens))
            rows.push_back (item);

    // Quick Start rows sort by their pick index; stable_sort keeps item order among equal indices.
    if (sectionName == quickStartSection)
        std::stable_sort (rows.begin(), rows.end(),
                          [] (const Item& a, const Item& b) { return a.quickIndex < b.quickIndex; });

    return rows;
}

std::vector<PresetBrowser::Item> PresetBrowser::visibleItems() const
{
    auto rows = sectionItems (section, searchBox.getText());
    // The factory and user switches are applied here, after section and search, so sectionItems
    // and the sidebar counts never see them.
    rows.erase (std::remove_if (rows.begin(), rows.end(),
                                [this] (const Item& item) { return item.user ? ! showUser : ! showFactory; }),
                rows.end());
    return rows;
}

int PresetBrowser::sectionCount (const juce::String& sectionName) const
{
    // Counts ignore the search text and the factory and user switches, so the sidebar numbers stay
    // fixed while typing.
    return (int) sectionItems (sectionName, {}).size();
}

const PresetBrowser::Item* PresetBrowser::selectedItem() const
{
    // Returns a pointer into items, which refresh replaces, so it must not be kept across a
    // refresh.
    for (const auto& item : items)
        if (item.key() == selectedKey)
            return &item;

    return nullptr;
}

void PresetBrowser::select (const Item& item)
{
    selectedKey = item.key();
    updateKeys();
}

void PresetBrowser::loadSelected()
{
    if (const auto* item = selectedItem(); item != nullptr && callbacks.load)
    {
        const auto copy = *item; // loading may refresh the rows
        callbacks.load (copy);
        repaint();
    }
}

void PresetBrowser::updateKeys()
{
    const auto* item = selectedItem();

    factoryKey.on = showFactory;
    userKey.on = showUser;
    // Delete applies only to user presets; both Load and Delete are disabled when the selected key
    // is not among the items.
    deleteKey.setEnabled (item != nullptr && item->user);
    loadKey.setEnabled (item != nullptr);

    factoryKey.repaint();
    userKey.repaint();
    repaint();
}

bool PresetBrowser::isFavourite (const Item& item) const
{
    return favourites.contains (item.key());
}

void PresetBrowser::toggleFavourite (const Item& item)
{
    const auto key = item.key();

    if (favourites.contains (key))
        favourites.removeString (key);
    else
        favourites.add (key);

    // The whole list is handed over after every toggle, not just the changed key.
    if (callbacks.setFavourites)
        callbacks.setFavourites (favourites);

    repaint();
}

void PresetBrowser::chooseSection (const juce::String& name)
{
    // Names not in the sidebar are ignored, so section always names a sidebar entry.
    if (! sidebar.contains (name))
        return;

    section = name;
    scroll = 0;
    repaint();
}

// With both filters on a press turns that one off; with one on, the other one comes back
// and the lit one stays lit, so the list never shows neither kind.
void PresetBrowser::pressFactory()
{
    // Example: factory and user both on, a press turns factory off; a second press gives !(false
    // && true), so factory is on again.
    showFactory = ! (showFactory && showUser);
    scroll = 0;
    updateKeys();
}

void PresetBrowser::pressUser()
{
    showUser = ! (showUser && showFactory);
    scroll = 0;
    updateKeys();
}

juce::String PresetBrowser::tagsText (const Item& item)
{
    juce::StringArray parts;

    // Example: the tags " Warm " and "" give "#warm"; blank tags are dropped.
    for (const auto& tag : item.tags)
        if (const auto trimmed = tag.trim(); trimmed.isNotEmpty())
            parts.add ("#" + trimmed.toLowerCase());

    return parts.joinIntoString (" ");
}

int PresetBrowser::visibleRowCount() const
{
    // The space above and below the rows; a 600 px height gives (600 - 212) / 40 = 9 rows, and the
    // result is never below 1.
    constexpr float reserved = 108.0f + 72.0f + 32.0f;
    constexpr float rowPitch = 40.0f;
    return std::max (1, (int) (((float) getHeight() - reserved) / rowPitch));
}

void PresetBrowser::clampScroll (const int visibleCount)
{
    // Keeps the last rows filling the view: 20 rows with 9 visible allow a scroll of 0 to 11, and
    // fewer rows than fit pin it at 0.
    scroll = juce::jlimit (0, std::max (0, visibleCount - visibleRowCount()), scroll);
}

bool PresetBrowser::keepOpenIsOn() const
{
    // Off when no keepOpen callback is set.
    return callbacks.keepOpen && callbacks.keepOpen();
}

void PresetBrowser::requestClose()
{
    // A copy: the owner may end the browser, and with it this record, while closing.
    if (auto close = callbacks.close)
        close();
}

void PresetBrowser::refresh()
{
    // Items are loaded first because buildSidebar and the section check read them; a section that
    // no longer exists falls back to All.
    items = callbacks.items ? callbacks.items() : std::vector<Item>();
    favourites = callbacks.favourites ? callbacks.favourites() : juce::StringArray();
    sidebar = buildSidebar();

    if (! sidebar.contains (section))
        section = allSection;

    // Scroll and keys are checked against the new rows; a selection that has gone keeps its key
    // but leaves Load and Delete disabled.
    clampScroll ((int) visibleItems().size());
    updateKeys();
}
} // namespace tarn
