/*
 * Builds the preset metadata card and its geometry. show snapshots and blurs the parent, sizes the
 * plate to cover it at the parent's scale, attaches it as a child and gives the keyboard to the
 * first field. Every well, key and chip rectangle is derived from cardBounds, which centres the
 * fixed 480×296 card, so resized, hit testing and painting all agree on one layout. Tags live in
 * the tags array: typed text goes through parseTags (the caller's parser or splitTagText) and is
 * merged in without duplicates. Saving and closing share the closing flag, so each happens once,
 * and the plate deletes itself asynchronously or together with its host.
 */
#include "PresetMetaPlate.h"

#include "uikit/FallbackText.h"
#include "uikit/Fonts.h"
#include "uikit/GlassBlur.h"
#include "uikit/KeyboardTarget.h"
#include "uikit/Palette.h"
#include "uikit/Shadows.h"

#include <cmath>

namespace tarn
{
namespace
{
using presetMetaPlate::tagFont;

// The card's fixed size in unscaled pixels; every well, label and key offset below is measured
// from its top-left corner.
constexpr int cardWidth = 480;
constexpr int cardHeight = 296;
// The width of the open tag box, which is also the room the tag row reserves for the add slot
// while tag entry is open.
constexpr int tagBoxWidth = 120;
// The width of the "+N" marker; tagChipBounds advances 40 past it, leaving a 6-pixel gap before
// the add slot.
constexpr int overflowWidth = 34;
// The most characters the tag box accepts, applied through setInputRestrictions.
constexpr int maxTagLength = 32;

// Rounds half away from zero, so a centring offset of 209.5 becomes 210.
int nearest (double value)
{
    return (int) std::lround (value);
}

// A key is its label's width in the key font, rounded up, plus 14 pixels of padding on each side;
// saveKey and cancelKey size themselves this way.
int keyWidth (const char* text)
{
    return (int) std::ceil (textWidth (fontFor (typeface::condensedBold, 10.0f, 0.2f), text)) + 28;
}


// The parent at half size, blurred by two passes of the kit's box blur: a soft picture that
// costs the same whatever the editor's size.
juce::Image blurredSnapshot (juce::Component& parent)
{
    // A zero-sized parent yields an empty image; paint and paintCard then skip the backdrop.
    if (parent.getWidth() <= 0 || parent.getHeight() <= 0)
        return {};

    // Rendered at half scale, so the two blurs below work on a quarter of the pixels; paint
    // stretches the result back over the whole plate.
    const auto snapshot = parent.createComponentSnapshot (parent.getLocalBounds(), true, 0.5f);

    if (! snapshot.isValid())
        return {};

    // Brought to a software ARGB image and unshared before blurring, so the blur writes only into
    // this copy.
    auto image = juce::SoftwareImageType().convert (snapshot).convertedToFormat (juce::Image::ARGB);
    image.duplicateIfShared();
    boxBlurImage (image);
    boxBlurImage (image);
    return image;
}

// Gives a field the plate's look: transparent background, outlines and shadow so only the painted
// well shows, a 10-pixel left indent, and one text colour for both plain and selected text.
void styleBox (juce::TextEditor& box, const juce::Font& font, juce::Colour colour)
{
    // Names, descriptions and tags are the user's own, typed in any script.
    const auto boxFont = withFallbackGlyphs (font);
    box.setFont (boxFont);
    box.applyFontToAllText (boxFont);
    box.setJustification (juce::Justification::centredLeft);
    box.setIndents (10, 0);
    box.setBorder ({});

    for (const auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                           juce::TextEditor::focusedOutlineColourId, juce::TextEditor::shadowColourId })
        box.setColour (id, juce::Colours::transparentBlack);

    box.setColour (juce::TextEditor::textColourId, colour);
    box.setColour (juce::TextEditor::highlightedTextColourId, colour);
    box.setColour (juce::TextEditor::highlightColourId, palette::amber.withAlpha ((juce::uint8) 76));
    box.setColour (juce::CaretComponent::caretColourId, palette::sand);
}

// Appends each item of more that list lacks, after list's own items; since list grows as it goes,
// a repeat inside more is also added only once.
void addMissing (juce::StringArray& list, const juce::StringArray& more)
{
    for (const auto& item : more)
        if (! list.contains (item))
            list.add (item);
}
} // namespace

juce::Font presetMetaPlate::tagFont()
{
    return fontFor (typeface::condensedSemiBold, 11.0f, 0.12f);
}

// Creates the plate with a blurred backdrop of the parent, then sizes it in unscaled units: with
// scale 1.5 and a 900×600 parent the plate is 600×400, and the scale transform brings it back to
// 900×600.
PresetMetaPlate* PresetMetaPlate::show (juce::Component& parent, const juce::String& title, const bool nameEditable,
                                        Values values, Options options, SaveCallback onSave, const float scale)
{
    auto* plate = new PresetMetaPlate (blurredSnapshot (parent), title, nameEditable, std::move (values),
                                       std::move (options), std::move (onSave));

    // Rounded up, so the scaled plate covers every pixel of the parent.
    const auto factor = scale > 0.0f ? scale : 1.0f;
    // A zero or negative scale falls back to 1, so the division stays finite.
    plate->setBounds (0, 0, (int) std::ceil ((float) parent.getWidth() / factor),
                      (int) std::ceil ((float) parent.getHeight() / factor));
    plate->setTransform (juce::AffineTransform::scale (factor));

    // Made visible before it is added, so the parent shows it as soon as it becomes a child.
    plate->setVisible (true);
    parent.addChildComponent (plate);
    // The host pointer and listener let componentBeingDeleted delete the plate together with its
    // parent; the destructor removes the listener again.
    plate->host = &parent;
    parent.addComponentListener (plate);
    // The plate asks for the keyboard focus only if it is already on screen.
    plate->toFront (plate->isShowing());

    // An editable name starts fully selected, so typing replaces it.
    if (nameEditable)
        plate->nameBox.selectAll();

    takeKeyboard (nameEditable ? plate->nameBox : plate->descriptionBox);

    return plate;
}

// Stores the backdrop and callbacks, styles the three boxes and reads the starting values; the tag
// box stays hidden until openTagEntry shows it.
PresetMetaPlate::PresetMetaPlate (juce::Image backdropImage, juce::String titleText, const bool isNameEditable,
                                  Values values, Options plateOptions, SaveCallback saveCallback)
    : backdrop (std::move (backdropImage)),
      title (std::move (titleText)),
      nameEditable (isNameEditable),
      options (std::move (plateOptions)),
      onSave (std::move (saveCallback))
{
    // At least one category is kept, so the clamped index used by currentValues and paintFields
    // always names a real entry.
    if (options.categories.isEmpty())
        options.categories.add ("User");

    // A fixed name is drawn dimmed and, below, made read-only with no caret.
    styleBox (nameBox, fontFor (typeface::condensedBold, 15.0f, 0.02f),
              nameEditable ? palette::paperWarm : palette::paperWarm.withAlpha ((juce::uint8) 140));
    nameBox.setText (values.name, juce::dontSendNotification);

    if (! nameEditable)
    {
        nameBox.setReadOnly (true);
        nameBox.setCaretVisible (false);
    }

    styleBox (descriptionBox, fontFor (typeface::regular, 13.0f, 0.0f), palette::mistWarm);
    descriptionBox.setText (values.description, juce::dontSendNotification);
    descriptionBox.setTextToShowWhenEmpty ("One line, optional", palette::greyLightWarm.withAlpha ((juce::uint8) 153));

    styleBox (tagBox, tagFont(), palette::mistWarm);
    tagBox.setIndents (6, 0);
    tagBox.setTextToShowWhenEmpty ("tag", palette::greyLightWarm.withAlpha ((juce::uint8) 153));
    tagBox.setInputRestrictions (maxTagLength);

    // All three boxes are added hidden; name and description are shown at once, the tag box waits
    // for tag entry.
    for (auto* box : { &nameBox, &descriptionBox, &tagBox })
    {
        box->addListener (this);
        addChildComponent (box);
    }

    nameBox.setVisible (true);
    descriptionBox.setVisible (true);

    // Lets the plate itself take the focus, so keyPressed receives keys when no box holds it.
    setWantsKeyboardFocus (true);

    // A click on the card must not pull the focus out of the tag box: that would close the
    // tag entry before the click could accept the suggestion shown beside it.
    setMouseClickGrabsKeyboardFocus (false);

    // The starting tags pass through the same parser as typed text: with the fallback parser,
    // "#Drums" and "drums" become the single tag "drums".
    tags = parseTags (values.tags.joinIntoString (","));
    // A category not in the list makes indexOf return -1, which selects the first category.
    categoryIndex = juce::jmax (0, options.categories.indexOf (values.category));

    // The shadow is rendered once for the fixed card size and reused by every paint of the card
    // layer.
    const auto shadow = renderRoundedRectangleShadow (
        { cardWidth, cardHeight }, 10.0f, juce::DropShadow (juce::Colours::black.withAlpha (0.73f), 40, { 0, 18 }));
    cardShadow = shadow.image;
    cardShadowOrigin = shadow.origin;
}

// Detaches from the parent, if it still exists, and from the boxes, so none of them calls back
// into a deleted plate.
PresetMetaPlate::~PresetMetaPlate()
{
    if (auto* parent = host.getComponent())
        parent->removeComponentListener (this);

    for (auto* box : { &nameBox, &descriptionBox, &tagBox })
        box->removeListener (this);
}

// Only a box whose parent is a plate repaints it; for any other parent the cast gives null and
// nothing happens.
void PresetMetaPlate::Box::focusGained (FocusChangeType cause)
{
    juce::TextEditor::focusGained (cause);

    if (auto* plate = dynamic_cast<PresetMetaPlate*> (getParentComponent()))
        plate->repaintCard();
}

void PresetMetaPlate::Box::focusLost (FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);

    if (auto* plate = dynamic_cast<PresetMetaPlate*> (getParentComponent()))
        plate->repaintCard();
}

void PresetMetaPlate::repaintCard()
{
    // Whatever changes lies on the card, or in the tag row, whose suggestion may run past it.
    const auto card = cardBounds();
    // The union stretches the tag row's strip from the card's left edge to the plate's right edge,
    // covering a suggestion drawn beyond the card.
    repaint (card.getUnion ({ card.getX(), tagsWell().getY(), getWidth() - card.getX(), tagsWell().getHeight() }));
}

// Centred in the plate: in a 900×600 plate the card's top-left corner is (210, 152).
juce::Rectangle<int> PresetMetaPlate::cardBounds() const
{
    return { nearest (getWidth() / 2.0 - cardWidth / 2.0), nearest (getHeight() / 2.0 - cardHeight / 2.0), cardWidth,
             cardHeight };
}

// Each field row lies 58 pixels below the last (81, 139, 197), and paintCardLayer draws each label
// 17 pixels above its row.
juce::Rectangle<int> PresetMetaPlate::nameWell() const
{
    const auto card = cardBounds();
    return { card.getX() + 34, card.getY() + 81, 250, 30 };
}

juce::Rectangle<int> PresetMetaPlate::categoryPill() const
{
    const auto card = cardBounds();
    return { card.getX() + 298, card.getY() + 81, 148, 30 };
}

juce::Rectangle<int> PresetMetaPlate::tagsWell() const
{
    const auto card = cardBounds();
    return { card.getX() + 34, card.getY() + 139, 412, 30 };
}

juce::Rectangle<int> PresetMetaPlate::descriptionWell() const
{
    const auto card = cardBounds();
    return { card.getX() + 34, card.getY() + 197, 412, 30 };
}

// Right-aligned at the card's x + 446, the same right edge as the wells (34 + 412).
juce::Rectangle<int> PresetMetaPlate::saveKey() const
{
    const auto card = cardBounds();
    const auto width = keyWidth ("SAVE");
    return { card.getX() + 446 - width, card.getY() + 248, width, 26 };
}

// Placed to the left of the save key with an 8-pixel gap, on the same baseline.
juce::Rectangle<int> PresetMetaPlate::cancelKey() const
{
    const auto width = keyWidth ("CANCEL");
    const auto save = saveKey();
    return { save.getX() - width - 8, save.getY(), width, 26 };
}

// Lays the tags out from the card's x + 39, each chip its upper-case label's width plus 26, 6
// pixels apart, stopping at the first tag that would leave no room for the add slot before x +
// 441.
PresetMetaPlate::TagRow PresetMetaPlate::tagChipBounds() const
{
    const auto card = cardBounds();
    const auto font = tagFont();
    const auto y = card.getY() + 144;
    const auto right = card.getX() + 441;
    const auto addWidth = addingTag ? tagBoxWidth : (int) std::ceil (textWidth (font, "+ ADD TAG")) + 16;

    TagRow row;
    auto x = card.getX() + 39;

    for (int i = 0; i < tags.size(); ++i)
    {
        const auto width = (int) std::ceil (textWidth (font, tags[i].toUpperCase())) + 26;
        // Every chip but the last must also leave 40 pixels for the overflow marker, since later
        // tags may still not fit; the last tag, once placed, leaves none over.
        const auto roomForMarker = i == tags.size() - 1 ? 0 : 40;

        // The loop stops at the first tag that does not fit, so the chips always show a prefix of
        // the tags.
        if (x + width + 6 + addWidth + roomForMarker > right)
            break;

        row.chips.push_back ({ x, y, width, 20 });
        x += width + 6;
    }

    // Tags left without a chip get a marker after the last chip, and the add slot moves 40 past it
    // (34 wide plus a 6-pixel gap).
    if ((int) row.chips.size() < tags.size())
    {
        row.overflow = { x, y, overflowWidth, 20 };
        x += 40;
    }

    row.add = { x, y, addWidth, 20 };
    return row;
}

// " #Lead , PAD,lead,,## " gives ["lead", "pad"]: pieces are trimmed, stripped of leading '#',
// trimmed again and lowered, and empty or repeated ones are dropped.
juce::StringArray PresetMetaPlate::splitTagText (const juce::String& text)
{
    juce::StringArray result;

    for (auto piece : juce::StringArray::fromTokens (text, ",", {}))
    {
        piece = piece.trim();

        // Every leading '#' goes, so "##x" gives "x"; a '#' later in the tag stays.
        while (piece.startsWithChar ('#'))
            piece = piece.substring (1);

        piece = piece.trim().toLowerCase();

        if (piece.isNotEmpty() && ! result.contains (piece))
            result.add (piece);
    }

    return result;
}

juce::StringArray PresetMetaPlate::parseTags (const juce::String& text) const
{
    return options.parseTags ? options.parseTags (text) : splitTagText (text);
}

PresetMetaPlate::Values PresetMetaPlate::currentValues() const
{
    Values values;
    values.name = nameBox.getText().trim();
    // jlimit keeps the index inside the list, which the constructor made non-empty.
    values.category = options.categories[juce::jlimit (0, options.categories.size() - 1, categoryIndex)];
    values.tags = tags;

    // Text still typed in the tag box is included, so saving with Return in another field does not
    // lose a half-entered tag.
    if (const auto pending = tagBox.getText().trim(); pending.isNotEmpty())
        addMissing (values.tags, parseTags (pending));

    values.description = descriptionBox.getText().trim();
    return values;
}

// Returns the first suggestion, in Options order, that starts with the typed text, is not equal to
// it and is not already a tag: typing "dr" with suggestions ["drums", "drone"] offers "drums". The
// typed text is lowered before the comparison, which is case-sensitive.
juce::String PresetMetaPlate::tagSuggestion() const
{
    const auto typed = tagBox.getText().trim().toLowerCase();

    if (typed.isEmpty())
        return {};

    for (const auto& suggestion : options.tagSuggestions)
        if (suggestion.startsWith (typed) && suggestion != typed && ! tags.contains (suggestion))
            return suggestion;

    return {};
}

// Parses the whole box, so "a, b" adds both tags, merges them without duplicates, then empties the
// box and lays the row out again, which moves the open box along as chips are added.
void PresetMetaPlate::commitTagText()
{
    addMissing (tags, parseTags (tagBox.getText()));
    resized();
    repaintCard();

    tagBox.clear();
    tagBox.repaint();
    resized();
    repaintCard();
}

// An out-of-range index removes nothing but still clears the hover, since the chip under the
// pointer may have moved.
void PresetMetaPlate::removeTag (const int index)
{
    if (juce::isPositiveAndBelow (index, tags.size()))
        tags.remove (index);

    hover = hoverNone;
    resized();
    repaintCard();
}

// Puts the suggestion in the box without a change notification and commits it as if typed; with no
// suggestion nothing happens.
void PresetMetaPlate::acceptSuggestion()
{
    const auto suggestion = tagSuggestion();

    if (suggestion.isEmpty())
        return;

    tagBox.setText (suggestion, juce::dontSendNotification);
    commitTagText();
}

// resized runs with addingTag already set, so the box takes the open-box slot before it appears
// and takes the keyboard.
void PresetMetaPlate::openTagEntry()
{
    addingTag = true;
    resized();
    tagBox.setVisible (true);
    takeKeyboard (tagBox);
    repaintCard();
}

void PresetMetaPlate::save()
{
    if (closing)
        return;

    // An empty editable name blocks the save and returns the keyboard to the name field; a fixed
    // name is never checked.
    if (nameEditable && nameBox.getText().trim().isEmpty())
    {
        takeKeyboard (nameBox);
        return;
    }

    // From here on nothing saves again, whatever the callback does. The callback runs from a
    // copy and the plate is checked afterwards: it may delete the editor, and the plate with it.
    closing = true;
    const auto values = currentValues();
    const auto callback = onSave;
    const juce::Component::SafePointer<PresetMetaPlate> self (this);

    if (callback)
        callback (values);

    if (self != nullptr)
        finishClosing();
}

// Closes without saving; the flag makes a second close, or a later save, do nothing.
void PresetMetaPlate::close()
{
    if (closing)
        return;

    closing = true;
    finishClosing();
}

void PresetMetaPlate::finishClosing()
{
    // Hidden at once, so it stops drawing and taking clicks while its deletion waits.
    setVisible (false);

    // Deleted later, never inside the key or click that closed it.
    juce::MessageManager::callAsync ([self = juce::Component::SafePointer<PresetMetaPlate> (this)]
    {
        // If the plate was already deleted with its host, the safe pointer gives null and deleting
        // it does nothing.
        delete self.getComponent();
    });
}

// The plate is a child of the deleted host, so it deletes itself here; host is cleared first so
// the destructor does not touch the dying parent again.
void PresetMetaPlate::componentBeingDeleted (juce::Component& component)
{
    if (&component != host.getComponent())
        return;

    component.removeComponentListener (this);
    host = nullptr;
    delete this;
}

// The text boxes sit 1 pixel inside their wells, so the painted outlines stay visible; the tag box
// follows the add slot of the tag row.
void PresetMetaPlate::resized()
{
    nameBox.setBounds (nameWell().reduced (1));
    descriptionBox.setBounds (descriptionWell().reduced (1));
    tagBox.setBounds (tagChipBounds().add);
}
} // namespace tarn
