/*
 * Tests the preset metadata plate that PresetMetaPlate::show lays over an editor: a backdrop
 * picture of the editor under a card with name, category, tag and description fields, which hands
 * the trimmed values to the onSave callback once and then deletes itself later. PlateTest puts the
 * plate over an editor on no desktop and drives it through direct key, text and mouse calls. It
 * runs the message loop after each call, because text changes and the plate's deletion arrive
 * through it. A SafePointer reads null once the plate is gone. PlateWindowTest shows the editor in
 * a real desktop window to check keyboard focus and the category menu, and retries its steps when
 * another window takes the X focus.
 */
#include <browser/PresetMetaPlate.h>

#include "DesktopWindow.h"
#include "ImageChecks.h"
#include "JucePrinters.h"
#include "ModalAlerts.h"
#include "MouseEvents.h"
#include "NonLatinNames.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using tarn::PresetMetaPlate;
using solvane::test::DesktopWindow;
using solvane::test::runMessages;

// The editor the plate covers: something with colour behind it.
struct StandInEditor : juce::Component
{
    // At 1000×620 the 480×296 card lands at (260, 162), as the geometry test expects.
    StandInEditor() { setSize (1000, 620); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::darkslateblue);
        g.setColour (juce::Colours::orange);
        g.fillEllipse (100.0f, 100.0f, 300.0f, 300.0f);
    }
};

// The third list offers the tag suggestions. "vocal" and "vocals" share a prefix, so a typed
// "vocal" can still be completed to the longer one.
PresetMetaPlate::Options options()
{
    return { { "User", "Vocals", "Drums", "Bass" }, {}, { "vocal", "vocals", "warm", "wide" } };
}

// "Drums" is one of the offered categories. "punchy" is the tag that the tag tests start from.
PresetMetaPlate::Values values (const juce::String& name = "My Preset")
{
    return { name, "Drums", { "punchy" }, "Tight and loud" };
}

// The plate over an editor that is on no desktop: keys and clicks go straight to the
// plate and its fields, so no other window on the test's X server can take the focus
// from under a test. What the keyboard focus itself does is tested in a window below.
struct PlateTest : ::testing::Test
{
    std::unique_ptr<StandInEditor> editor = std::make_unique<StandInEditor>();
    // Reads null once the plate is deleted, either by its own deferred deletion or together with
    // the editor.
    juce::Component::SafePointer<PresetMetaPlate> plate;
    // Each value set the onSave callback received, in order. Tests expect exactly one entry, or
    // none.
    std::vector<PresetMetaPlate::Values> saved;

    void open (bool nameEditable = true, PresetMetaPlate::Values given = values(),
               PresetMetaPlate::Options choices = options(), float scale = 1.0f)
    {
        // The plate becomes a child of the editor, so the test keeps only a SafePointer to it.
        plate = PresetMetaPlate::show (*editor, "Save preset as", nameEditable, std::move (given), std::move (choices),
                                       [this] (const PresetMetaPlate::Values& v) { saved.push_back (v); }, scale);
    }

    // Typed (or pasted) into a field; its change reaches the plate through the message loop.
    void type (juce::TextEditor& field, const juce::String& text)
    {
        field.insertTextAtCaret (text);
        runMessages (5);
    }

    void key (juce::Component& target, int keyCode)
    {
        // keyPressed is called directly on the target, so keyboard focus plays no part.
        target.keyPressed (juce::KeyPress (keyCode));
        runMessages (5);
    }

    void click (juce::Point<int> position)
    {
        // A move comes before the press, as with a real pointer, so the hover is set where the
        // click lands.
        plate->mouseMove (solvane::test::mouseEventAt (*plate, position, {}));
        plate->mouseDown (solvane::test::mouseEventAt (*plate, position));
        runMessages (5);
    }

    juce::TextEditor& openTagEntry()
    {
        // A click on the tags well opens the tag entry, which shows the tag box.
        click (plate->tagsWell().getCentre());
        EXPECT_TRUE (plate->isAddingTag());
        EXPECT_TRUE (plate->getTagBox().isVisible());
        return plate->getTagBox();
    }

    void expectClosedWithoutSaving()
    {
        // Closing only posts the deletion, so messages must run before the SafePointer can read
        // null.
        runMessages (20);
        EXPECT_EQ (plate, nullptr);
        EXPECT_TRUE (saved.empty());
    }
};

TEST_F (PlateTest, CoversItsParentAtEveryScaleOverABlurredPictureOfIt)
{
    // At each scale the plate covers the editor from its origin. It may overhang by at most one
    // pixel from rounding, and its backdrop stays half the editor's size: 500×310.
    for (const auto scale : { 0.75f, 1.0f, 1.3f, 2.0f })
    {
        open (true, values(), options(), scale);
        ASSERT_NE (plate, nullptr);
        EXPECT_EQ (plate->getParentComponent(), editor.get());

        const auto covered = plate->getBoundsInParent();
        EXPECT_EQ (covered.getPosition(), juce::Point<int>());
        EXPECT_GE (covered.getRight(), editor->getWidth()) << scale;
        EXPECT_GE (covered.getBottom(), editor->getHeight()) << scale;
        EXPECT_LT (covered.getRight() - editor->getWidth(), 2) << scale;

        EXPECT_EQ (plate->getBackdrop().getWidth(), 500);
        EXPECT_EQ (plate->getBackdrop().getHeight(), 310);
        EXPECT_EQ (plate->getNameBox().getHighlightedText(), "My Preset");

        key (*plate, juce::KeyPress::escapeKey);
        runMessages (20);
        EXPECT_EQ (plate, nullptr);
    }

    EXPECT_TRUE (saved.empty());
}

TEST_F (PlateTest, AHoverRepaintsOnlyTheCardFromItsCachedLayer)
{
    open();

    for (const auto scale : { 1.0f, 2.0f })
    {
        // Paints the plate into an image at the given scale. A non-empty clip limits the paint the
        // way a partial repaint would.
        const auto paintAll = [this, scale] (juce::Rectangle<int> clip = {})
        {
            return solvane::test::paintImage (plate->getWidth(), plate->getHeight(), [this, clip] (juce::Graphics& g)
            {
                if (! clip.isEmpty())
                    g.reduceClipRegion (clip);

                plate->paint (g);
            }, scale);
        };

        // The pointer goes first to (5, 5), off the card, and then onto the save key. Between the
        // two paints only the hover changes.
        plate->mouseMove (solvane::test::mouseEventAt (*plate, { 5, 5 }, {}));
        const auto before = paintAll();
        plate->mouseMove (solvane::test::mouseEventAt (*plate, plate->saveKey().getCentre(), {}));
        ASSERT_EQ (plate->getHover(), PresetMetaPlate::hoverSave);
        const auto after = paintAll();

        // What changed lies on the card, which is all a hover repaints.
        const auto card = plate->cardBounds();
        juce::Rectangle<int> changed;

        // The union of the changed pixels, in image pixels.
        for (int y = 0; y < after.getHeight(); ++y)
            for (int x = 0; x < after.getWidth(); ++x)
                if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
                    changed = changed.getUnion ({ x, y, 1, 1 });

        EXPECT_FALSE (changed.isEmpty());
        // The card bounds are in plate coordinates, so they are scaled before the containment
        // check. At scale 2, a card starting at x 260 starts at pixel 520.
        EXPECT_TRUE ((card.toFloat() * scale).contains (changed.toFloat())) << changed.toString();

        // A paint clipped to the card gives the same pixels as a whole one.
        auto partial = before.createCopy();
        {
            juce::Graphics g (partial);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.reduceClipRegion (card);
            plate->paint (g);
        }
        EXPECT_TRUE (solvane::test::sameImage (partial, after)) << scale;
    }
}

TEST (PresetMetaPlate, TheCardCastsItsFullShadow)
{
    // Over a plain white editor the shadow is the only thing that darkens below the card.
    struct White : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::white); }
    } editor;
    editor.setSize (1000, 620);
    juce::Component::SafePointer<PresetMetaPlate> plate (
        PresetMetaPlate::show (editor, "t", true, values(), options(), {}, 1.0f));
    const auto image = solvane::test::paintComponent (*plate);

    const auto card = plate->cardBounds();
    // Take the brightness 12 px below the card and 100 px below it. The nearer pixel must be under
    // 65% as bright as the far one.
    const auto inShadow = image.getPixelAt (card.getCentreX(), card.getBottom() + 12).getBrightness();
    const auto clear = image.getPixelAt (card.getCentreX(), card.getBottom() + 100).getBrightness();
    EXPECT_LT (inShadow, 0.65f * clear);
    delete plate.getComponent();
}

TEST_F (PlateTest, CardGeometryFollowsThePlateSize)
{
    open();
    const auto card = plate->cardBounds();
    // The card is centred: (1000 − 480) / 2 = 260 and (620 − 296) / 2 = 162. The name box sits one
    // pixel inside the name well on each side: 294 + 1, and 250 − 2.
    EXPECT_EQ (card, juce::Rectangle<int> (260, 162, 480, 296));
    EXPECT_EQ (plate->nameWell(), juce::Rectangle<int> (294, 243, 250, 30));
    EXPECT_EQ (plate->categoryPill(), juce::Rectangle<int> (558, 243, 148, 30));
    EXPECT_EQ (plate->getNameBox().getBounds(), juce::Rectangle<int> (295, 244, 248, 28));
    EXPECT_EQ (plate->getDescriptionBox().getBounds(), juce::Rectangle<int> (295, 360, 410, 28));
    // The save key ends 446 px into the card. The cancel key ends 8 px to its left.
    EXPECT_EQ (plate->saveKey().getRight(), card.getX() + 446);
    EXPECT_EQ (plate->cancelKey().getRight(), plate->saveKey().getX() - 8);

    // Odd sizes round halves away from zero.
    plate->setSize (1001, 621);
    // (1001 − 480) / 2 = 260.5, which rounds to 261. (621 − 296) / 2 = 162.5, which rounds to 163.
    EXPECT_EQ (plate->cardBounds().getPosition(), juce::Point<int> (261, 163));
}

TEST_F (PlateTest, JapaneseTextShowsItsGlyphsInEveryField)
{
    const auto name = solvane::test::japaneseName();

    // Without an installed font that covers the text, the images could not show whether glyphs are
    // drawn.
    if (! solvane::test::installedFontsCover (name))
        GTEST_SKIP() << solvane::test::noInstalledFontMessage();

    // The fields as the plate shows a text as name, category, tag and description: typed
    // fields (name, description) and drawn ones (category pill, tag chip).
    const auto fields = [this] (const juce::String& text)
    {
        // The same text is used as name, category (offered as a choice too), tag and description.
        open (true, { text, text, { text }, text }, { { "User", text }, {}, {} });
        const auto image = solvane::test::paintComponent (*plate);
        std::vector<juce::Image> shown;

        for (const auto area : { plate->nameWell(), plate->categoryPill(), plate->tagsWell(), plate->descriptionWell() })
            shown.push_back (image.getClippedImage (area));

        key (*plate, juce::KeyPress::escapeKey);
        runMessages (20);
        return shown;
    };

    // Each field is painted twice, once with the name and once with boxesFor's text. An identical
    // crop would mean that the field looks the same for both texts.
    const auto japanese = fields (name);
    const auto boxes = fields (solvane::test::boxesFor (name));

    for (size_t i = 0; i < japanese.size(); ++i)
        EXPECT_FALSE (solvane::test::sameImage (japanese[i], boxes[i])) << "field " << i;
}

TEST_F (PlateTest, SaveHandsOverTrimmedValuesOnceAndGoesLater)
{
    // Name and description are trimmed. Tags are lower-cased and lose their "#", and "warm" is
    // kept once. "Nowhere" is not one of the offered categories.
    open (true, { "  Air  ", "Nowhere", { "Warm", "#wide", "warm" }, "  Open top  " });
    EXPECT_EQ (plate->getTags(), juce::StringArray ({ "warm", "wide" }));

    // A second Return before the deferred deletion saves nothing more.
    plate->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    plate->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_FALSE (plate->isVisible());
    ASSERT_EQ (saved.size(), 1u);
    EXPECT_EQ (saved[0].name, "Air");
    EXPECT_EQ (saved[0].category, "User"); // not among the choices: the first one
    EXPECT_EQ (saved[0].tags, juce::StringArray ({ "warm", "wide" }));
    EXPECT_EQ (saved[0].description, "Open top");

    runMessages (20);
    EXPECT_EQ (plate, nullptr);
}

TEST_F (PlateTest, ClicksOnTheKeysSaveOrCancel)
{
    open();
    // The cancel key closes the plate without calling onSave. The save key calls it once.
    click (plate->cancelKey().getCentre());
    expectClosedWithoutSaving();

    open();
    click (plate->saveKey().getCentre());
    EXPECT_EQ (saved.size(), 1u);
}

TEST_F (PlateTest, AnEmptyNameDoesNotSave)
{
    // A name of spaces trims to empty, so the save is refused and the plate stays open.
    open (true, values ("   "));
    click (plate->saveKey().getCentre());
    ASSERT_NE (plate, nullptr);
    EXPECT_TRUE (plate->isVisible());
    EXPECT_TRUE (saved.empty());

    // Once the name box holds a name, Return in that box saves.
    type (plate->getNameBox(), "Bright Lead");
    key (plate->getNameBox(), juce::KeyPress::returnKey);
    ASSERT_EQ (saved.size(), 1u);
    EXPECT_EQ (saved[0].name, "Bright Lead");
}

TEST_F (PlateTest, AFixedNameCannotBeChanged)
{
    // A fixed name gives a read-only box: no caret, and typed keys are refused. Return still saves
    // under the given name.
    open (false);
    auto& name = plate->getNameBox();
    EXPECT_TRUE (name.isReadOnly());
    EXPECT_FALSE (name.isCaretVisible());
    EXPECT_FALSE (name.keyPressed (juce::KeyPress ('x', {}, 'x')));
    EXPECT_EQ (name.getText(), "My Preset");

    key (*plate, juce::KeyPress::returnKey);
    ASSERT_EQ (saved.size(), 1u);
    EXPECT_EQ (saved[0].name, "My Preset");
}

TEST_F (PlateTest, TagsCommitOnACommaAndPastesAddEachTagOnce)
{
    open();
    auto& box = openTagEntry();
    // A comma commits the text before it as a lower-cased tag. It empties the box and leaves the
    // entry open.
    type (box, "Warm,");
    EXPECT_EQ (plate->getTags(), juce::StringArray ({ "punchy", "warm" }));
    EXPECT_TRUE (box.isEmpty());
    EXPECT_TRUE (plate->isAddingTag());

    // Pasted text is split on commas, trimmed, stripped of leading "#" and lower-cased. "WARM" is
    // already there, so the tags become punchy, warm, vocal and bright.
    type (box, "#Vocal,  WARM , ##bright");
    EXPECT_EQ (plate->getTags(), juce::StringArray ({ "punchy", "warm", "vocal", "bright" }));
}

TEST_F (PlateTest, TagsDifferingInCaseAreDifferentWithACaseKeepingParser)
{
    auto choices = options();
    // This parser replaces the default one. It splits on commas and trims but keeps case, and
    // addIfNotAlreadyThere compares case-sensitively.
    choices.parseTags = [] (const juce::String& text)
    {
        juce::StringArray result;

        for (const auto& piece : juce::StringArray::fromTokens (text, ",", {}))
            if (piece.trim().isNotEmpty())
                result.addIfNotAlreadyThere (piece.trim());

        return result;
    };

    open (true, { "A", "User", { "Warm" }, {} }, choices);
    // "warm" is added beside the given "Warm", while the typed "Warm" is not added a second time.
    type (openTagEntry(), "warm,Warm,");
    EXPECT_EQ (plate->getTags(), juce::StringArray ({ "Warm", "warm" }));
}

TEST_F (PlateTest, ReturnAndEscapeInTheTagBox)
{
    open();
    auto& box = openTagEntry();
    type (box, "loud");
    key (box, juce::KeyPress::returnKey); // commits, the entry stays open
    EXPECT_TRUE (plate->getTags().contains ("loud"));
    EXPECT_TRUE (plate->isAddingTag());
    EXPECT_TRUE (saved.empty());

    type (box, "oops");
    key (box, juce::KeyPress::escapeKey); // only clears
    ASSERT_NE (plate, nullptr);
    EXPECT_TRUE (box.isEmpty());
    EXPECT_TRUE (plate->isVisible());

    key (box, juce::KeyPress::returnKey); // empty: saves
    ASSERT_EQ (saved.size(), 1u);
    EXPECT_EQ (saved[0].tags, juce::StringArray ({ "punchy", "loud" }));
}

TEST_F (PlateTest, EscapeInAnEmptyTagBoxClosesWithoutSaving)
{
    open();
    // Escape in a box that is already empty closes the whole plate, unlike Escape with text in the
    // box.
    key (openTagEntry(), juce::KeyPress::escapeKey);
    expectClosedWithoutSaving();
}

TEST_F (PlateTest, ATypedTagNotYetCommittedIsSaved)
{
    open();
    // Text that was never committed by a comma or Return is still added when the save key is
    // clicked.
    type (openTagEntry(), "airy");
    click (plate->saveKey().getCentre());
    ASSERT_EQ (saved.size(), 1u);
    EXPECT_EQ (saved[0].tags, juce::StringArray ({ "punchy", "airy" }));
}

TEST_F (PlateTest, LosingTheFocusCommitsAndClosesTheTagEntryButNotWhileClosing)
{
    open();
    auto& box = openTagEntry();
    type (box, "glue");
    // Called as the text box would call it on a focus loss: it commits "glue" and hides the box.
    plate->textEditorFocusLost (box);
    EXPECT_FALSE (plate->isAddingTag());
    EXPECT_FALSE (box.isVisible());
    EXPECT_EQ (plate->getTags(), juce::StringArray ({ "punchy", "glue" }));

    openTagEntry();
    type (box, "late");
    // Once Escape has started the close, a focus loss must not commit "late".
    plate->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); // closing; deleted later
    plate->textEditorFocusLost (box);
    EXPECT_EQ (plate->getTags(), juce::StringArray ({ "punchy", "glue" }));
    expectClosedWithoutSaving();
}

TEST_F (PlateTest, ClickingAChipRemovesThatTag)
{
    open (true, { "A", "User", { "one", "two", "three" }, {} });
    const auto chips = plate->tagChipBounds().chips;
    ASSERT_EQ (chips.size(), 3u);

    plate->mouseMove (solvane::test::mouseEventAt (*plate, chips[1].getCentre(), {}));
    // Hover values number the chips from hoverFirstChip, so the second chip gives hoverFirstChip +
    // 1.
    EXPECT_EQ (plate->getHover(), PresetMetaPlate::hoverFirstChip + 1);

    click (chips[1].getCentre());
    // The chip under the pointer is gone, so the hover is cleared.
    EXPECT_EQ (plate->getTags(), juce::StringArray ({ "one", "three" }));
    EXPECT_EQ (plate->getHover(), PresetMetaPlate::hoverNone);
}

TEST_F (PlateTest, MoreTagsThanFitShowAMarkerAndAreAllSaved)
{
    juce::StringArray many;

    for (int i = 0; i < 12; ++i)
        many.add ("texture" + juce::String (i));

    open (true, { "A", "User", many, {} });
    const auto row = plate->tagChipBounds();
    // The right limit of the tag row: 441 px into the card.
    const auto right = plate->cardBounds().getX() + 441;

    ASSERT_GT (row.chips.size(), 1u);
    ASSERT_LT (row.chips.size(), 12u);
    EXPECT_FALSE (row.overflow.isEmpty());
    // The marker starts 6 px after the last chip, and the add element starts 40 px after the
    // marker.
    EXPECT_EQ (row.overflow.getX(), row.chips.back().getRight() + 6);
    EXPECT_EQ (row.add.getX(), row.overflow.getX() + 40);
    EXPECT_LE (row.add.getRight(), right);

    // One more chip would have left no room for the marker and the add element.
    EXPECT_GT (row.overflow.getX() + row.chips.back().getWidth() + 6 + row.add.getWidth() + 40, right);

    // The marker is no chip: a click on it removes nothing.
    click (row.overflow.getCentre());
    // All twelve tags stay, and Return saves all of them, although only some were shown.
    EXPECT_EQ (plate->getTags().size(), 12);

    key (*plate, juce::KeyPress::returnKey);
    ASSERT_EQ (saved.size(), 1u);
    EXPECT_EQ (saved[0].tags, many);
}

TEST (PresetMetaPlate, TheSuggestionCompletesATypedPrefix)
{
    // The suggestion is the first offered tag that starts with the typed text, compared
    // case-insensitively, and it may be neither the text itself nor a present tag. A typed "vo"
    // therefore gives "vocal" first and "vocals" once "vocal" is present.
    const struct
    {
        const char* typed;
        juce::StringArray tags;
        const char* suggestion;
    } cases[] {
        { "", {}, "" },
        { "  ", {}, "" },
        { "vo", {}, "vocal" },
        { "VO", {}, "vocal" },
        { "vocal", {}, "vocals" },       // never the typed text itself
        { "vo", { "vocal" }, "vocals" }, // never a tag already present
        { "vo", { "vocal", "vocals" }, "" },
        { "x", {}, "" },
    };

    for (const auto& c : cases)
    {
        // Built directly, without show, since only the suggestion is read.
        PresetMetaPlate plate ({}, "t", true, { "A", "User", c.tags, {} }, options(), {});
        // No notification is sent, so the message loop need not run.
        plate.getTagBox().setText (c.typed, juce::dontSendNotification);
        EXPECT_EQ (plate.tagSuggestion(), c.suggestion) << c.typed;
    }
}

TEST_F (PlateTest, TabOrAClickBesideTheBoxAcceptsTheSuggestion)
{
    open();
    auto& box = openTagEntry();
    type (box, "wa");
    EXPECT_EQ (plate->tagSuggestion(), "warm");

    // Tab is not the text box's: it reaches the plate.
    EXPECT_FALSE (box.keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
    // At the plate, Tab accepts "warm" and leaves the entry open.
    key (*plate, juce::KeyPress::tabKey);
    EXPECT_EQ (plate->getTags(), juce::StringArray ({ "punchy", "warm" }));
    EXPECT_TRUE (plate->isAddingTag());

    type (box, "wi");
    const auto add = plate->tagChipBounds().add;
    // A click 20 px right of the add element, beside the box, accepts "wide" for the typed "wi".
    click ({ add.getRight() + 20, add.getCentreY() });
    EXPECT_EQ (plate->getTags(), juce::StringArray ({ "punchy", "warm", "wide" }));

    // Without a suggestion the click does nothing.
    type (box, "zz");
    click ({ add.getRight() + 20, add.getCentreY() });
    EXPECT_EQ (plate->getTags().size(), 3);
}

TEST_F (PlateTest, DeletingTheEditorDeletesThePlateAndItsPendingDeletionDoesNothing)
{
    open();
    plate->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); // posts the deletion
    ASSERT_NE (plate, nullptr);
    EXPECT_FALSE (plate->isVisible());

    // Deleting the editor deletes the plate with it, and the deletion posted earlier must then do
    // nothing when the loop runs.
    editor.reset();
    EXPECT_EQ (plate, nullptr);
    runMessages (30);
    EXPECT_TRUE (saved.empty());

    // A plate with no pending deletion also goes with the editor.
    editor = std::make_unique<StandInEditor>();
    open();
    editor.reset();
    EXPECT_EQ (plate, nullptr);
}

TEST_F (PlateTest, AnOnSaveThatDeletesTheEditorEndsSafely)
{
    int calls = 0;
    // onSave deletes the editor, and the plate with it, while the plate is still handling the
    // Return.
    plate = PresetMetaPlate::show (*editor, "Save preset as", true, values(), options(),
                                   [this, &calls] (const PresetMetaPlate::Values&)
                                   {
                                       ++calls;
                                       editor.reset();
                                   },
                                   1.0f);

    key (*plate, juce::KeyPress::returnKey);
    runMessages (20);
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (plate, nullptr);
}

// In a real window: the plate hands the keyboard focus to its fields. Each check follows
// its action before the message loop runs, since other tests' windows share the X server
// and may take the focus whenever messages are delivered.
struct PlateWindowTest : PlateTest
{
    std::unique_ptr<DesktopWindow> window = std::make_unique<DesktopWindow> (*editor);

    // Waits until the window holds the X focus.
    bool windowFocused()
    {
        // Up to 100 tries: each one asks for the focus and then runs messages.
        for (int i = 0; i < 100; ++i)
        {
            if (window->peer().isFocused())
                return true;

            window->peer().grabFocus();
            runMessages (10);
        }

        return false;
    }

    // Runs the steps until the window held the X focus before and after each of them. Another
    // test's window can take the focus in between, and the X server may then turn down this
    // window's request to have it back: the plate then rightly has no focus to give.
    template <typename... Steps>
    bool whileWindowFocused (Steps&&... steps)
    {
        for (int attempt = 0; attempt < 10; ++attempt)
        {
            if (! windowFocused())
                return false;

            // The steps are folded with &&: each step runs and the focus is checked after it. The
            // fold stops at the first step that leaves the window without focus, and the whole
            // series is then retried.
            if ((... && (steps(), window->peer().isFocused())))
                return true;
        }

        return false;
    }

    void reopen (bool nameEditable = true, PresetMetaPlate::Values given = values())
    {
        // Deleting a null pointer does nothing, so this also works when no plate is open.
        delete plate.getComponent();
        open (nameEditable, std::move (given));
    }

    ~PlateWindowTest() override
    {
        window.reset();
        editor.reset();
        // Runs the deletions and focus changes that the resets posted, so that they end within
        // this test.
        runMessages (20);
    }
};

TEST_F (PlateWindowTest, TheFocusGoesToTheNameOrWithAFixedNameToTheDescription)
{
    // reopen runs while the window holds the focus, since the plate gives the focus away as it
    // opens.
    ASSERT_TRUE (whileWindowFocused ([this] { reopen(); }));
    EXPECT_TRUE (plate->getNameBox().hasKeyboardFocus (true));

    ASSERT_TRUE (whileWindowFocused ([this] { reopen (false); }));
    EXPECT_TRUE (plate->getDescriptionBox().hasKeyboardFocus (true));
}

TEST_F (PlateWindowTest, AnEmptyNameTakesTheFocusBack)
{
    open (true, values ({}));
    // With the focus on the description, Return with an empty name is refused and the focus goes
    // back to the name box.
    ASSERT_TRUE (whileWindowFocused ([this] { plate->getDescriptionBox().grabKeyboardFocus(); },
                                     [this] { plate->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }));
    EXPECT_TRUE (plate->getNameBox().hasKeyboardFocus (true));
    EXPECT_TRUE (saved.empty());
}

TEST_F (PlateWindowTest, TheTagEntryTakesTheFocusAndClosesWhenAnotherFieldTakesIt)
{
    bool tagBoxHadTheFocus = false;

    // In one go: the message loop closes the tag entry when the window loses the focus.
    ASSERT_TRUE (whileWindowFocused (
        [this, &tagBoxHadTheFocus]
        {
            reopen();
            // The check runs before any messages, as the check right after the press.
            plate->mouseDown (solvane::test::mouseEventAt (*plate, plate->tagsWell().getCentre()));
            tagBoxHadTheFocus = plate->getTagBox().hasKeyboardFocus (true);
        },
        [this]
        {
            // The text is set without a notification, and then the description takes the focus
            // from the tag box.
            plate->getTagBox().setText ("glue", juce::dontSendNotification);
            plate->getDescriptionBox().grabKeyboardFocus();
        }));
    EXPECT_TRUE (tagBoxHadTheFocus);

    runMessages (5); // the text box reports the loss later (any focus loss does the same)
    EXPECT_FALSE (plate->isAddingTag());
    EXPECT_EQ (plate->getTags(), juce::StringArray ({ "punchy", "glue" }));
}

// The newest window on the desktop other than the editor's: an open popup menu.
juce::Component* menuWindow (const juce::Component* editor)
{
    auto& desktop = juce::Desktop::getInstance();

    // Walks the desktop's components from the newest down and returns the first showing one that
    // is not the editor.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent (i); window != editor && window->isShowing())
            return window;

    return nullptr;
}

TEST_F (PlateWindowTest, TheCategoryMenuChoosesACategory)
{
    open();
    ASSERT_TRUE (windowFocused());
    // A press on the category pill opens the menu as a separate desktop window.
    plate->mouseDown (solvane::test::mouseEventAt (*plate, plate->categoryPill().getCentre()));

    // Answered at once: JUCE closes the menus of a process that loses the focus.
    auto* menu = menuWindow (editor.get());
    ASSERT_NE (menu, nullptr);
    // The menu is at least as wide as the 148 px pill.
    EXPECT_GE (menu->getWidth(), 148);

    // Two Downs and a Return choose "Vocals", the second category in the options.
    for (const auto keyCode : { juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey })
        menu->keyPressed (juce::KeyPress (keyCode));

    runMessages (30);
    EXPECT_EQ (menuWindow (editor.get()), nullptr);
    key (*plate, juce::KeyPress::returnKey);
    ASSERT_EQ (saved.size(), 1u);
    EXPECT_EQ (saved[0].category, "Vocals");
}

TEST_F (PlateWindowTest, AMenuLeftOpenWhenTheEditorGoesDoesNothing)
{
    open();
    ASSERT_TRUE (windowFocused());
    plate->mouseDown (solvane::test::mouseEventAt (*plate, plate->categoryPill().getCentre()));
    auto* menu = menuWindow (editor.get());
    ASSERT_NE (menu, nullptr);
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));

    // The window, editor and plate go while the menu is still open with an item highlighted. A
    // Return that reaches the menu afterwards must save nothing.
    window.reset();
    editor.reset();
    EXPECT_EQ (plate, nullptr);

    if (auto* stillOpen = menuWindow (nullptr))
        stillOpen->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

    runMessages (100);
    EXPECT_TRUE (saved.empty());
}
} // namespace
