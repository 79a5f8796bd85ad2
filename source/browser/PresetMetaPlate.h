#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace tarn
{
// The card in which the user names a preset and edits its category, tags and description.
// It lies over its parent (the editor) as a child covering it completely, shows a blurred
// picture of it behind the card, and hands the edited values to its on-save callback. It
// never touches the preset store. It owns itself: it goes when it closes or when its parent
// is deleted. Message thread only.
namespace presetMetaPlate
{
// The font of the tag chips and the tag box.
juce::Font tagFont();
} // namespace presetMetaPlate

class PresetMetaPlate : public juce::Component,
                        public juce::TextEditor::Listener,
                        public juce::ComponentListener
{
public:
    struct Values
    {
        juce::String name;
        juce::String category;
        juce::StringArray tags;
        juce::String description;
    };

    struct Options
    {
        juce::StringArray categories;                                 // the choices, in menu order
        std::function<juce::StringArray (const juce::String&)> parseTags; // may be empty
        juce::StringArray tagSuggestions;                             // offered for completion, in order
    };

    using SaveCallback = std::function<void (const Values&)>;

    // Puts a new plate over the parent, drawn scaled by `scale` (the parent's own scale), and
    // gives the name field (or, with a fixed name, the description) the keyboard focus. The
    // plate owns itself; the caller must not delete it.
    static PresetMetaPlate* show (juce::Component& parent, const juce::String& title, bool nameEditable,
                                  Values values, Options options, SaveCallback onSave, float scale);

    PresetMetaPlate (juce::Image backdrop, juce::String title, bool nameEditable, Values values, Options options,
                     SaveCallback onSave);
    ~PresetMetaPlate() override;

    // A single-line field that repaints the plate when it gains or loses the keyboard focus,
    // so the focused well's highlight follows the focus.
    class Box : public juce::TextEditor
    {
    public:
        void focusGained (FocusChangeType cause) override;
        void focusLost (FocusChangeType cause) override;
    };

    // Where the tag row puts its elements, for the plate's current tags.
    struct TagRow
    {
        std::vector<juce::Rectangle<int>> chips; // one per placed tag, in tag order
        juce::Rectangle<int> overflow;           // empty when every tag has a chip
        juce::Rectangle<int> add;                // the "+ ADD TAG" chip or the open tag box
    };

    TagRow tagChipBounds() const;

    // What the pointer is over (getHover).
    enum Hover
    {
        hoverNone = 0,
        hoverSave = 1,
        hoverCancel = 2,
        hoverAddTag = 3,
        hoverCategory = 4,
        hoverFirstChip = 10 // + the chip's index
    };

    juce::Rectangle<int> cardBounds() const;
    juce::Rectangle<int> nameWell() const;
    juce::Rectangle<int> categoryPill() const;
    juce::Rectangle<int> tagsWell() const;
    juce::Rectangle<int> descriptionWell() const;
    juce::Rectangle<int> saveKey() const;
    juce::Rectangle<int> cancelKey() const;

    // What a save would hand over now: trimmed texts, the chosen category, and the tags
    // with any tag still typed in the tag box.
    Values currentValues() const;

    // The first suggestion that completes the typed tag; empty when there is none.
    juce::String tagSuggestion() const;

    // The fallback tag parser: split at commas, leading "#" dropped, lower case, each once.
    static juce::StringArray splitTagText (const juce::String& text);

    const juce::StringArray& getTags() const noexcept { return tags; }
    int getHover() const noexcept { return hover; }
    bool isAddingTag() const noexcept { return addingTag; }
    bool isClosing() const noexcept { return closing; }
    Box& getNameBox() noexcept { return nameBox; }
    Box& getDescriptionBox() noexcept { return descriptionBox; }
    Box& getTagBox() noexcept { return tagBox; }
    const juce::Image& getBackdrop() const noexcept { return backdrop; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;

    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor& editor) override;

    void componentBeingDeleted (juce::Component& component) override;

private:
    juce::StringArray parseTags (const juce::String& text) const;
    void save();
    void close();
    void finishClosing();
    void commitTagText();
    void removeTag (int index);
    void acceptSuggestion();
    void openTagEntry();
    void showCategoryMenu();
    int hoverAt (juce::Point<int> position) const;
    void repaintCard();
    juce::Rectangle<int> cardLayerBounds() const;
    void drawCardLayer (juce::Graphics& g);
    void paintCardLayer (juce::Graphics& g);
    void paintCard (juce::Graphics& g, juce::Rectangle<int> card);
    void paintFields (juce::Graphics& g);
    void paintTagRow (juce::Graphics& g);

    juce::Component::SafePointer<juce::Component> host;
    juce::Image backdrop;
    juce::String title;
    bool nameEditable;
    Options options;
    SaveCallback onSave;
    Box nameBox;
    Box descriptionBox;
    Box tagBox;
    juce::StringArray tags;
    int categoryIndex = 0;
    bool addingTag = false;
    int hover = 0;
    bool closing = false;

    // The card's shadow, blurred once rather than on every repaint of the plate.
    juce::Image cardShadow;
    juce::Point<int> cardShadowOrigin;

    // The card's unchanging parts at the display scale last painted at.
    juce::Image cardLayer;
    juce::Rectangle<int> cardLayerArea;
    float cardLayerScale = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetMetaPlate)
};
} // namespace tarn
