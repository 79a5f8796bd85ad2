#pragma once

#include "PresetBrowserItem.h"
#include "uikit/GlassButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace tarn
{
// The overlay in which the user finds, filters, favourites, hides, renames, deletes and loads
// presets. It holds no processor and no store: what it shows and what it changes goes through
// the callback record it owns. Message thread only.
//
// The class is split by job: model (PresetBrowserModel.cpp), construction and layout
// (PresetBrowser.cpp), painting (PresetBrowserPainting.cpp), mouse and keys
// (PresetBrowserInput.cpp), the row menu and the dialogs (PresetBrowserMenu.cpp).
class PresetBrowser : public juce::Component,
                      public juce::TooltipClient,
                      public juce::TextEditor::Listener
{
public:
    using Item = PresetBrowserItem;

    // The colours of a row's voice chip.
    struct ChipLook
    {
        juce::Colour fill;
        juce::Colour text;
    };

    // Every member may be empty: the browser then leaves out the matching key, menu entry or
    // action. The library side fills the lists and store operations; the editor adds load,
    // editMeta, saveAs, close, keepOpen and setKeepOpen.
    struct Callbacks
    {
        std::function<std::vector<Item>()> items;  // catalogue order; hidden rows only while shown
        juce::StringArray categories;              // sidebar categories offered first
        bool hasQuickStart = false;
        juce::String chipTitle;                    // empty: no chip column
        std::function<ChipLook (const Item&)> chipLook;
        std::function<juce::StringArray()> favourites;
        std::function<void (const juce::StringArray&)> setFavourites;
        std::function<juce::String (const Item&, const juce::String&)> rename; // the stored name, or empty
        std::function<bool (const Item&)> remove;
        std::function<void (const Item&)> reveal;
        std::function<juce::String()> currentKey;
        std::function<void (const Item&)> load;
        std::function<void (const Item&)> editMeta;
        std::function<void (const Item&, bool)> setHidden;
        std::function<juce::StringArray()> recent;  // newest first, read afresh every time
        std::function<void()> saveAs;
        std::function<void()> close;                // the last call of any handler
        std::function<bool()> keepOpen;
        std::function<void (bool)> setKeepOpen;
    };

    explicit PresetBrowser (Callbacks callbacksToUse);
    ~PresetBrowser() override;

    // Reads the rows and favourites again; selection, filters and search text stay.
    void refresh();

    // The menu of one row; every entry carries its own action.
    juce::PopupMenu rowMenu (const Item& item);

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    juce::String getTooltip() override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;

private:
    friend struct PresetBrowserTestAccess;

    // Model
    juce::StringArray buildSidebar() const;
    static juce::StringArray searchTokens (const juce::String& text);
    std::vector<Item> sectionItems (const juce::String& sectionName, const juce::String& searchText) const;
    std::vector<Item> visibleItems() const;
    int sectionCount (const juce::String& sectionName) const;
    const Item* selectedItem() const;
    void select (const Item& item);
    void loadSelected();
    void updateKeys();
    void toggleFavourite (const Item& item);
    void chooseSection (const juce::String& name);
    void pressFactory();
    void pressUser();
    static juce::String tagsText (const Item& item);
    int visibleRowCount() const;
    void clampScroll (int visibleCount);
    bool isFavourite (const Item& item) const;
    bool keepOpenIsOn() const;
    void requestClose();

    // View
    int rowAt (juce::Point<float> point) const;
    int sidebarEntryAt (juce::Point<float> point) const;
    void showRowMenu (const Item& item);
    void remove (const Item& item);
    void rename (const Item& item);
    void pressKeepOpen();
    void paintSidebar (juce::Graphics& g) const;
    void paintHeadings (juce::Graphics& g) const;
    void paintRows (juce::Graphics& g, const std::vector<Item>& visible) const;
    void paintRow (juce::Graphics& g, const Item& item, juce::Rectangle<float> area, bool hovered) const;
    void paintFooter (juce::Graphics& g) const;

    Callbacks callbacks;
    std::vector<Item> items;
    juce::StringArray sidebar;
    juce::StringArray favourites;
    juce::String section { "All" };
    juce::String selectedKey;

    juce::TextEditor searchBox;
    GlassButton factoryKey { "FACTORY" };
    GlassButton userKey { "USER" };
    GlassButton deleteKey { "DELETE" };
    GlassButton saveAsKey { "SAVE AS..." };
    GlassButton loadKey { "LOAD" };
    GlassButton keepOpenKey { "KEEP OPEN" };

    bool showFactory = true;
    bool showUser = true;
    bool scrolledToSelection = false;
    int scroll = 0;
    int hoverEntry = -1;
    int hoverRow = -1;
    bool rowMenuOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};
} // namespace tarn
