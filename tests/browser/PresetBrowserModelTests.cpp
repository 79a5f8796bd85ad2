/*
 * Exercises the preset browser's model through the fixture's Access hooks, with no window. It
 * covers which sidebar entries appear and in what order, how search text splits into tokens and
 * matches rows, how each section orders its rows, how the FACTORY and USER keys interact, and how
 * selection, stars and hidden flags survive a refresh. Most cases use the editor's callbacks over
 * a 22-row catalogue; others swap in small synthetic item lists to isolate one rule.
 */
#include "BrowserFixture.h"

using namespace solvane::test;

namespace
{
// Builds a bare row for callbacks.items; the default quickIndex of -1 keeps a row out of Quick
// Start, while 0 and up set its place there.
Item synthetic (bool user, const juce::String& name, const juce::String& category, int quickIndex = -1)
{
    Item item;
    item.user = user;
    item.name = name;
    item.category = category;
    item.quickIndex = quickIndex;
    return item;
}

// Turns UTF-8 literals into a StringArray, so sidebar expectations can be written as brace lists.
juce::StringArray names (std::initializer_list<const char*> list)
{
    juce::StringArray result;

    for (const auto* name : list)
        result.add (juce::String::fromUTF8 (name));

    return result;
}
} // namespace

TEST_F (BrowserFixture, SidebarListsFactoryCategoriesInOrderAndUserLast)
{
    auto& b = open();

    // The fixed entries come first, then the factory categories, then User; Keys counts one row
    // below but gets no sidebar entry.
    EXPECT_EQ (Access::sidebar (b), names ({ "All", "Favourites", "Recent", "Quick Start", "Vocals", "Drums", "Bass",
                                             "Instruments", "Mix Bus", "Creative", "User" }))
        << "no Init entry, and the user category Keys makes none";

    const struct
    {
        const char* section;
        int count;
    } counts[] = { { "All", 22 }, { "Favourites", 0 }, { "Recent", 0 }, { "Quick Start", 6 }, { "Vocals", 4 },
                   { "Bass", 2 }, { "User", 3 }, { "Keys", 1 } };

    for (const auto& c : counts)
        EXPECT_EQ (Access::sectionCount (b, c.section), c.count) << c.section;

    // Supplied categories come first; "User" among them still gives one entry, the last.
    auto callbacks = editorCallbacks();
    // Drums is listed though no row uses it, Bass follows the supplied names, and User moves to
    // the end; Init and the user category Lounge add nothing, and Quick Start goes with
    // hasQuickStart.
    callbacks.categories = { "User", "Drums", "Vocals" };
    callbacks.hasQuickStart = false;
    callbacks.items = [] { return std::vector<Item> { synthetic (false, "Init", "Init"), synthetic (false, "a", "Vocals"),
                                                      synthetic (false, "b", "Bass"), synthetic (true, "c", "Lounge") }; };
    EXPECT_EQ (Access::sidebar (open (callbacks)), names ({ "All", "Favourites", "Recent", "Drums", "Vocals", "Bass", "User" }));
}

TEST_F (BrowserFixture, SearchMatchesEveryTokenInNameCategoryDescriptionOrTags)
{
    // Leading '#' marks and runs of spaces are dropped and case is kept; a string of only spaces
    // and hashes gives no tokens.
    EXPECT_EQ (Access::searchTokens ("  ##dark   VOCAL "), juce::StringArray ({ "dark", "VOCAL" }));
    EXPECT_TRUE (Access::searchTokens (" # ## ").isEmpty());

    auto& b = open();

    const struct
    {
        const char* search;
        juce::StringArray expected;
    } cases[] = {
        { "#dark   VOCAL", { "Dark Vocal" } },                  // one token in the name, one a tag
        { "ballad", { "Dark Vocal" } },                         // description
        { "stripes", { "Zebra" } },                             // tag
        { "keys", { "Keys Warmth", "My Keys" } },               // name or category, ignoring case
        { "mix bus glue", { "Mix Bus Heat", "Console Glue" } }, // every token, any field
        { "iron nothing", {} },
    };

    // A row is listed only when every token matches some field, and each token may match a
    // different field.
    for (const auto& c : cases)
        EXPECT_EQ (Access::sectionNames (b, "All", c.search), c.expected) << c.search;

    // Blank or hash-only text gives no tokens, so it filters nothing and all 22 rows stay.
    EXPECT_EQ (Access::sectionNames (b, "All", "   ").size(), 22);
    EXPECT_EQ (Access::sectionNames (b, "All", "###").size(), 22);

    // The visible list follows the search box and starts again at the top.
    Access::searchBox (b).setText ("zebra", true);
    // A setText that sends its notification takes the same path as typing, so the visible list
    // narrows at once.
    EXPECT_EQ (Access::visibleNames (b), juce::StringArray ({ "Zebra" }));
}

TEST_F (BrowserFixture, SectionsKeepCatalogueOrderExceptRecentAndQuickStart)
{
    // Gone Away is not in the catalogue, so Recent is expected to leave it out rather than show a
    // row for it.
    vandrel::pushRecentPreset (false, "Fuzz Box");
    vandrel::pushRecentPreset (true, "Zebra");
    vandrel::pushRecentPreset (false, "Gone Away");
    vandrel::setFavourites ({ "U:Zebra", "F:Kick Thump", "F:Vocal Glow" });

    auto& b = open();
    EXPECT_EQ (Access::sectionNames (b, "Favourites"), juce::StringArray ({ "Vocal Glow", "Kick Thump", "Zebra" }))
        << "catalogue order, not the order of starring";
    EXPECT_EQ (Access::sectionNames (b, "Recent"), juce::StringArray ({ "Zebra", "Fuzz Box" })) << "newest first";
    // Dark Vocal is the user preset filed under Vocals, which is why the factory category lists
    // four rows.
    EXPECT_EQ (Access::sectionNames (b, "Vocals"),
               juce::StringArray ({ "Vocal Glow", "Vocal Forward", "Rap Grit", "Dark Vocal" }))
        << "a user preset of a factory category is listed there too";
    EXPECT_EQ (Access::sectionNames (b, "Keys"), juce::StringArray ({ "My Keys" }));

    // Recent is read live: a preset loaded while the browser is open shows at once.
    vandrel::pushRecentPreset (false, "Init");
    EXPECT_EQ (Access::sectionNames (b, "Recent"), juce::StringArray ({ "Init", "Zebra", "Fuzz Box" }));

    auto callbacks = editorCallbacks();
    // Rows sort by quickIndex, keep their list order on equal indices ('zero' before 'zero again')
    // and are left out when they have no index.
    callbacks.items = []
    {
        return std::vector<Item> { synthetic (false, "two", "A", 2), synthetic (false, "zero", "A", 0),
                                   synthetic (false, "none", "A"), synthetic (false, "one", "A", 1),
                                   synthetic (false, "zero again", "A", 0) };
    };
    EXPECT_EQ (Access::sectionNames (open (callbacks), "Quick Start"),
               juce::StringArray ({ "zero", "zero again", "one", "two" }));
}

// The table walks the two keys from both on; at least one kind stays shown after every step.
TEST_F (BrowserFixture, FilterKeysNeverHideBothKinds)
{
    auto& b = open();
    auto& factory = Access::key (b, "FACTORY");
    auto& user = Access::key (b, "USER");

    const struct
    {
        const char* press;
        bool factoryAfter, userAfter;
    } steps[] = {
        { "FACTORY", false, true }, // both on: pressing one turns it off
        { "USER", false, true },    // the only one on stays on
        { "FACTORY", true, true },  // the off one comes back
        { "USER", true, false },
        { "FACTORY", true, false },
        { "USER", true, true },
    };

    for (const auto& step : steps)
    {
        Access::key (b, step.press).triggerClick();
        runMessages (5);
        EXPECT_EQ (Access::showFactory (b), step.factoryAfter) << step.press;
        EXPECT_EQ (Access::showUser (b), step.userAfter) << step.press;
        EXPECT_EQ (factory.on, step.factoryAfter);
        EXPECT_EQ (user.on, step.userAfter);
    }

    // USER off: the User section is empty, its count still says three.
    user.triggerClick();
    runMessages (5);
    Access::chooseSection (b, "User");
    EXPECT_TRUE (Access::visibleNames (b).isEmpty());
    EXPECT_EQ (Access::sectionCount (b, "User"), 3);
    Access::chooseSection (b, "All");
    EXPECT_EQ (Access::visibleNames (b).size(), 19);
}

TEST_F (BrowserFixture, SelectionFollowsKeysAcrossRefresh)
{
    // A user preset with a factory name gives the rows F:Vocal Glow and U:Vocal Glow, told apart
    // by the key prefix.
    vandrel::saveUserPreset ({ "Vocal Glow", {}, {} }, false);
    makeCurrent ("U:Vocal Glow");
    auto& b = open();

    ASSERT_NE (Access::selectedItem (b), nullptr);
    EXPECT_TRUE (Access::selectedItem (b)->user) << "a factory and a user preset of one name are different rows";
    EXPECT_TRUE (Access::key (b, "DELETE").isEnabled());
    EXPECT_TRUE (Access::key (b, "LOAD").isEnabled());

    Access::select (b, row ("F:Vocal Glow"));
    EXPECT_FALSE (Access::selectedItem (b)->user);
    EXPECT_FALSE (Access::key (b, "DELETE").isEnabled()) << "factory presets cannot be deleted";

    // Filters, section, search and selection survive a refresh; a preset that went away
    // leaves the key naming no row.
    Access::select (b, row ("U:Zebra"));
    Access::chooseSection (b, "User");
    Access::searchBox (b).setText ("e", false);
    ASSERT_TRUE (vandrel::deleteUserPreset ("Zebra"));
    // After the refresh the kept key U:Zebra matches no row, so selectedItem is null, DELETE and
    // LOAD are disabled and Return has nothing to load.
    b.refresh();
    EXPECT_EQ (Access::section (b), "User");
    EXPECT_EQ (Access::searchBox (b).getText(), "e");
    EXPECT_EQ (Access::selectedKey (b), "U:Zebra");
    EXPECT_EQ (Access::selectedItem (b), nullptr);
    EXPECT_FALSE (Access::key (b, "DELETE").isEnabled());
    EXPECT_FALSE (Access::key (b, "LOAD").isEnabled());
    press (juce::KeyPress::returnKey);
    EXPECT_TRUE (loaded.isEmpty()) << "Return loads nothing";

    // A section that loses its last preset falls back to All.
    std::vector<Item> rows { synthetic (false, "a", "Lounge"), synthetic (false, "b", "Vocals") };
    auto callbacks = editorCallbacks();
    // With no supplied categories the sidebar comes from the rows alone, which gives Lounge its
    // own entry.
    callbacks.categories = {};
    // The lambda captures rows by reference, so erasing from the vector changes what the next
    // refresh reads.
    callbacks.items = [&rows] { return rows; };
    auto& small = open (callbacks);
    Access::chooseSection (small, "Lounge");
    EXPECT_EQ (Access::section (small), "Lounge");
    Access::chooseSection (small, "Nowhere");
    EXPECT_EQ (Access::section (small), "Lounge") << "a name not in the sidebar is ignored";
    rows.erase (rows.begin());
    small.refresh();
    // Lounge held only row 'a'; once that row is gone the section no longer exists and the browser
    // falls back to All.
    EXPECT_EQ (Access::section (small), "All");
}

TEST_F (BrowserFixture, StarsKeepTheWorkingListAndStoreIt)
{
    vandrel::setFavourites ({ "F:Fuzz Box" });
    auto& b = open();

    // A star appends its key after the existing ones, and the change shows at once in vandrel's
    // stored list.
    Access::toggleFavourite (b, row ("U:Zebra"));
    EXPECT_EQ (vandrel::favouritePresetList(), juce::StringArray ({ "F:Fuzz Box", "U:Zebra" }));

    Access::toggleFavourite (b, row ("F:Fuzz Box"));
    EXPECT_EQ (vandrel::favouritePresetList(), juce::StringArray ({ "U:Zebra" }));
    EXPECT_EQ (Access::sectionNames (b, "Favourites"), juce::StringArray ({ "Zebra" }));

    // Un-starring removes every copy of the key from the working list.
    auto callbacks = editorCallbacks();
    juce::StringArray stored;
    // U:Zebra appears twice, so the row reads as starred and the toggle removes it; F:Init is kept
    // and stored.
    callbacks.favourites = [] { return juce::StringArray ({ "U:Zebra", "F:Init", "U:Zebra" }); };
    callbacks.setFavourites = [&stored] (const juce::StringArray& keys) { stored = keys; };
    auto& twice = open (callbacks);
    Access::toggleFavourite (twice, row ("U:Zebra"));
    EXPECT_EQ (stored, juce::StringArray ({ "F:Init" }));
}

TEST_F (BrowserFixture, HiddenFactoryPresetsLeaveOrShowWithTheirFlag)
{
    vandrel::setPresetHidden ("Rap Grit", true);
    auto& b = open();
    EXPECT_FALSE (Access::sectionNames (b, "Vocals").contains ("Rap Grit"));
    // Hiding Rap Grit takes All from 22 rows to 21.
    EXPECT_EQ (Access::sectionCount (b, "All"), 21);

    vandrel::setShowHiddenPresets (true);
    b.refresh();
    EXPECT_TRUE (Access::sectionNames (b, "Vocals").contains ("Rap Grit"));
    EXPECT_TRUE (row ("F:Rap Grit").hidden);
}

TEST_F (BrowserFixture, TagsTextAndEmptyCallbacks)
{
    Item item;
    item.tags = { " Warm ", "", "LOW end", "  " };
    // Tags are trimmed, lower-cased and given a '#'; blank tags are skipped and inner spaces stay,
    // as in '#low end'.
    EXPECT_EQ (Access::tagsText (item), "#warm #low end");

    // A record with nothing filled in: no rows, nothing to call, nothing breaks.
    tarn::PresetBrowser::Callbacks none;
    auto& b = open (none);
    EXPECT_EQ (Access::sidebar (b), names ({ "All", "Favourites", "Recent", "User" }));
    EXPECT_FALSE (Access::key (b, "KEEP OPEN").isVisible());
    EXPECT_FALSE (press (juce::KeyPress::escapeKey)) << "nothing closes without a close callback";
    Access::key (b, "SAVE AS...").triggerClick();
    runMessages (5);
}
