// The editor's preset dialogs: the browser from the top bar, quick save, save as with the
// replace question, edit metadata, and preset files through the file dialogs; and answers
// that arrive after the editor has gone.
#include "OverlayFixture.h"

#include "MouseEvents.h"
#include "TestPresets.h"

#include "browser/PresetBrowserItem.h"
#include "framework/FactoryPresets.h"
#include "framework/PresetCatalogue.h"
#include "framework/PresetFiles.h"

namespace
{
using solvane::test::OverlayFixture;
using solvane::test::topAlert;

class PresetDialogs : public OverlayFixture
{
public:
    void SetUp() override
    {
        solvane::test::saveTestUserPreset ("Dark Vocal", "Vocals", { "dark" }, "Low and close.");
        openEditor (1.0f);
    }

    static std::optional<vandrel::PresetData> stored (const juce::String& name)
    {
        return vandrel::readPresetFile (vandrel::presetFileFor (name));
    }

    void setGain (float normalised)
    {
        auto& gain = parameter ("gain");
        gain.beginChangeGesture();
        gain.setValueNotifyingHost (normalised);
        gain.endChangeGesture();
        settle();
    }

    // Types into the plate's name box (when editable) and description, then presses Return.
    void savePlate (const juce::String& name, const juce::String& description = {})
    {
        auto* shown = plate();
        ASSERT_NE (shown, nullptr);

        if (name.isNotEmpty())
            shown->getNameBox().setText (name);

        if (description.isNotEmpty())
            shown->getDescriptionBox().setText (description);

        shown->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        settle();
    }

    void closePlate()
    {
        if (auto* shown = plate())
            shown->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));

        settle();
    }

    vandrel::Platform& platform() { return processor.platform; }

    // One of the browser's keys, found by its text.
    static juce::Button* key (juce::Component& browser, const juce::String& text)
    {
        for (auto* child : browser.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
                return button;

        return nullptr;
    }

    // The browser row of a user preset, as the browser is given it.
    tarn::PresetBrowser::Item userRow (const juce::String& name)
    {
        for (const auto& item : tarn::toBrowserItems (vandrel::buildPresetCatalogue (processor.parameters)))
            if (item.user && item.name == name)
                return item;

        throw std::runtime_error ("no user row " + name.toStdString());
    }
};

TEST_F (PresetDialogs, TheNameBoxOpensAndClosesTheBrowser)
{
    editor->getTopBar().onNameClick();
    ASSERT_NE (editor->getPresetBrowser(), nullptr);
    EXPECT_FLOAT_EQ (editor->getOverlay()->getTransform().mat00, 0.6214286f);

    editor->getTopBar().onNameClick();
    EXPECT_EQ (editor->getPresetBrowser(), nullptr);
    EXPECT_EQ (editor->getOverlay(), nullptr);
}

// SAVE rewrites a stored user preset in place; anything else, or a user preset whose file is
// gone, asks for a name on the Save as plate.
TEST_F (PresetDialogs, QuickSaveRewritesAUserPresetOrAsksForAName)
{
    const struct
    {
        const char* loaded;
        int bank;
        const char* plateName; // empty: saved in place, no plate
    } table[] = {
        { "Vocal Glow", 0, "Vocal Glow" }, { "Init", 0, "My preset" }, { "Elsewhere", 2, "Elsewhere" },
        { "Dark Vocal", 1, "" },           { "Gone Away", 1, "Gone Away" },
    };

    for (const auto& row : table)
    {
        if (row.bank == 0)
            platform().loadProgram (vandrel::factoryPresetIndex (row.loaded), false);
        else
            platform().setIdentity ({ row.loaded, row.bank, 0 }, false);

        setGain (0.8f);
        editor->saveCurrentPreset();
        settle();

        if (juce::String (row.plateName).isEmpty())
        {
            EXPECT_EQ (plate(), nullptr) << row.loaded;
            EXPECT_EQ (topAlert(), nullptr) << row.loaded << ": no question";
            const auto file = stored (row.loaded);
            ASSERT_TRUE (file.has_value());
            EXPECT_NE ((float) file->values["gain"], 3.0f) << "the file holds the new gain";
            EXPECT_EQ (file->meta.description, "Low and close.") << "its metadata stays";
            EXPECT_EQ (file->meta.tags, juce::StringArray ({ "dark" }));
        }
        else
        {
            ASSERT_NE (plate(), nullptr) << row.loaded;
            EXPECT_EQ (plate()->getNameBox().getText(), row.plateName);
            EXPECT_FALSE (plate()->getNameBox().isReadOnly());
            closePlate();
        }
    }
}

TEST_F (PresetDialogs, SaveAsAsksBeforeReplacingAndSavesWhatWasEntered)
{
    editor->showPresetBrowser (true);
    setGain (0.9f);

    // A new name is saved at once and becomes the current user preset.
    editor->showSaveAs();
    savePlate ("Bright Take", "Air on top.");
    ASSERT_TRUE (stored ("Bright Take").has_value());
    EXPECT_EQ (stored ("Bright Take")->meta.description, "Air on top.");
    EXPECT_EQ (platform().currentIdentity().bank, 1);
    EXPECT_EQ (platform().currentName(), "Bright Take");

    // A taken name (in its file-safe form) asks first; CANCEL keeps the file.
    for (const juce::String answer : { "CANCEL", "REPLACE" })
    {
        editor->showSaveAs();
        savePlate ("Dark Vocal?", "Replaced.");
        EXPECT_EQ (plate(), nullptr) << "the plate closes after its save";

        auto* question = topAlert();
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->getName(), "Save preset");
        EXPECT_EQ (alertMessage(), "A preset named \"Dark Vocal\" exists. Replace it?");
        EXPECT_EQ (solvane::test::buttonTexts (*question), juce::StringArray ({ "REPLACE", "CANCEL" }));
        solvane::test::clickButton (*question, answer);

        EXPECT_EQ (stored ("Dark Vocal")->meta.description, answer == "REPLACE" ? "Replaced." : "Low and close.");
    }

    EXPECT_EQ (platform().currentName(), "Dark Vocal");
    EXPECT_EQ (stored ("Dark Vocal")->meta.tags, juce::StringArray()) << "the plate's values, not the old file's";
}

TEST_F (PresetDialogs, ABadNameOrAnUnwritableFolderIsSaid)
{
    editor->showSaveAs();
    savePlate ("?*:");
    EXPECT_EQ (alertMessage(), "Please give the preset a name a file can have.");
    solvane::test::dismissAllAlerts();

    // A presets folder that cannot be made: its parent is a file.
    const auto blocker = vandrel::presetsFolder().getSiblingFile ("not-a-folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    vandrel::setPresetsFolderOverride (blocker.getChildFile ("Presets"), true);

    editor->showSaveAs();
    savePlate ("Anything");
    EXPECT_EQ (alertMessage(), "The preset could not be saved: the presets folder is not writable.");
    vandrel::setPresetsFolderOverride ({}, false);
}

TEST_F (PresetDialogs, EditChangesTheStoredPresetsMetadataOnly)
{
    editor->showEditMeta ("Not There");
    EXPECT_EQ (plate(), nullptr);

    editor->showEditMeta ("Dark Vocal");
    ASSERT_NE (plate(), nullptr);
    EXPECT_TRUE (plate()->getNameBox().isReadOnly());
    EXPECT_EQ (plate()->getNameBox().getText(), "Dark Vocal");
    savePlate ({}, "Closer still.");

    const auto file = stored ("Dark Vocal");
    ASSERT_TRUE (file.has_value());
    EXPECT_EQ (file->meta.description, "Closer still.");
    EXPECT_EQ ((float) file->values["gain"], 3.0f);
}

// Two files that differ only in the case of the extension (made by hand) are two rows of
// the browser, and a click on each loads the values of its own file.
TEST_F (PresetDialogs, CaseTwinFilesEachLoadTheirOwnValuesFromTheBrowser)
{
    const auto twin = vandrel::presetFileFor ("Dark Vocal").withFileExtension (".SOLVANE");
    ASSERT_TRUE (twin.replaceWithText ("<SOLVANEPRESET gain=\"8.0\"/>"));

    const struct
    {
        int row;
        const char* name;
        float gain;
    } rows[] = { { 0, "Dark Vocal.SOLVANE", 8.0f }, { 1, "Dark Vocal", 3.0f }, { 0, "Dark Vocal.SOLVANE", 8.0f } };

    for (const auto& row : rows)
    {
        editor->getTopBar().onNameClick();
        auto* browser = editor->getPresetBrowser();
        ASSERT_NE (browser, nullptr);
        ASSERT_NE (key (*browser, "FACTORY"), nullptr);
        key (*browser, "FACTORY")->triggerClick();
        settle();

        // The user rows alone are left, in file-name order.
        browser->mouseDown (solvane::test::mouseEventAt (*browser, { 400, 159 + 40 * row.row }));
        settle();
        EXPECT_EQ (editor->getPresetBrowser(), nullptr) << "a click loads and closes";
        EXPECT_EQ (platform().currentIdentity().name, row.name);
        EXPECT_EQ (platform().currentIdentity().bank, 1);
        EXPECT_EQ (parameter ("gain").convertFrom0to1 (parameter ("gain").getValue()), row.gain) << row.name;
    }
}

// A rename in the browser that fails is said in the editor's message box.
TEST_F (PresetDialogs, AFailedRenameInTheBrowserIsSaid)
{
    solvane::test::saveTestUserPreset ("Bright Take", "User", {}, {});
    editor->showPresetBrowser (true);
    auto* browser = editor->getPresetBrowser();
    ASSERT_NE (browser, nullptr);

    const auto menu = browser->rowMenu (userRow ("Dark Vocal"));

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == "Rename...")
            it.getItem().action();

    settle();
    auto* rename = topAlert();
    ASSERT_NE (rename, nullptr);
    EXPECT_EQ (rename->getName(), "Rename preset");
    rename->getTextEditor ("name")->setText ("Bright Take");
    solvane::test::clickButton (*rename, "Rename");
    settle();

    ASSERT_NE (topAlert(), nullptr);
    EXPECT_EQ (topAlert()->getName(), "SOLVANE");
    EXPECT_EQ (alertMessage(), "The preset could not be renamed: a preset named \"Bright Take\" exists.");
    EXPECT_EQ (solvane::test::buttonTexts (*topAlert()), juce::StringArray ({ "OK" }));
    EXPECT_EQ ((float) stored ("Dark Vocal")->values["gain"], 3.0f);
    EXPECT_EQ (stored ("Bright Take")->meta.category, "User");
    EXPECT_EQ (editor->getPresetBrowser(), browser) << "the browser stays open";
}

// A question answered, a card closed or a plate saved after the editor has gone changes
// nothing.
TEST_F (PresetDialogs, AnswersAfterTheEditorHasGoneDoNothing)
{
    setGain (0.9f);
    editor->showSaveAs();
    savePlate ("Dark Vocal", "Replaced.");
    auto* question = topAlert();
    ASSERT_NE (question, nullptr);

    closeEditor();
    solvane::test::clickButton (*question, "REPLACE");
    EXPECT_EQ (stored ("Dark Vocal")->meta.description, "Low and close.");

    // A card's close posted just before the editor goes finds no editor and does nothing.
    openEditor (1.0f);
    editor->showPresetBrowser (true);
    EXPECT_TRUE (editor->getPresetBrowser()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    closeEditor();
    settle();

    // The plate goes with the editor: no save can come from it afterwards.
    openEditor (1.0f);
    editor->showSaveAs();
    juce::Component::SafePointer<juce::Component> openPlate (plate());
    closeEditor();
    EXPECT_EQ (openPlate.getComponent(), nullptr);
}

// JUCE's own file dialog stands in for the desktop's (none here) and is answered as a user
// would; on a desktop with zenity or kdialog the dialog is a separate program and the test
// stands aside.
class PresetFileDialogs : public PresetDialogs
{
public:
    void SetUp() override
    {
        if (juce::FileChooser::isPlatformDialogAvailable())
            GTEST_SKIP() << "the desktop's file dialog would open";

        PresetDialogs::SetUp();
    }

    static juce::FileChooserDialogBox* dialog()
    {
        return dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
    }

    template <typename Type>
    static Type* find (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* found = dynamic_cast<Type*> (child))
                return found;

            if (auto* deeper = find<Type> (*child))
                return deeper;
        }

        return nullptr;
    }

    static juce::TextButton* button (juce::Component& parent, const juce::String& text)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* found = dynamic_cast<juce::TextButton*> (child); found != nullptr && found->getButtonText() == text)
                return found;

            if (auto* deeper = button (*child, text))
                return deeper;
        }

        return nullptr;
    }

    // Picks the file in the open dialog and presses its action key, or cancels it.
    static void answer (const juce::File& file, const juce::String& actionKey)
    {
        auto* box = dialog();
        ASSERT_NE (box, nullptr);
        auto* browser = find<juce::FileBrowserComponent> (*box);
        ASSERT_NE (browser, nullptr);

        if (file != juce::File())
        {
            browser->setRoot (file.getParentDirectory());
            browser->setFileName (file.getFileName());
        }

        auto* key = button (*box, file == juce::File() ? juce::String ("Cancel") : actionKey);
        ASSERT_NE (key, nullptr);
        key->onClick();
        settle();
    }
};

TEST_F (PresetFileDialogs, SaveProposesTheCurrentNameInThePresetsFolder)
{
    platform().loadProgram (vandrel::factoryPresetIndex ("Vocal Glow"), false);
    editor->savePresetFile();
    settle();

    ASSERT_NE (dialog(), nullptr);
    EXPECT_EQ (dialog()->getName(), "Save preset file");
    EXPECT_EQ (find<juce::FileBrowserComponent> (*dialog())->getSelectedFile (0),
               vandrel::presetsFolder().getChildFile ("Vocal Glow.solvane"));

    // Cancelled: nothing written.
    answer ({}, "Save");
    EXPECT_FALSE (vandrel::presetsFolder().getChildFile ("Vocal Glow.solvane").exists());

    // Saved outside the presets folder: a file preset to share, the identity unchanged.
    const auto shared = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Shared.solvane");
    editor->savePresetFile();
    settle();
    answer (shared, "Save");
    ASSERT_TRUE (vandrel::readPresetFile (shared).has_value());
    EXPECT_EQ (platform().currentName(), "Vocal Glow");
}

// A name typed without the extension whose ".solvane" file exists: the file dialog asked
// about no such file, so the question Save as asks comes here; CANCEL keeps the file.
TEST_F (PresetFileDialogs, ANameThatLeadsToAnExistingFileAsksBeforeReplacing)
{
    const auto existing = vandrel::presetFileFor ("Dark Vocal");
    const auto before = existing.loadFileAsString();
    platform().loadProgram (vandrel::factoryPresetIndex ("Vocal Glow"), false);

    for (const juce::String reply : { "CANCEL", "REPLACE" })
    {
        editor->savePresetFile();
        settle();
        answer (existing.withFileExtension ({}), "Save");

        auto* question = topAlert();
        ASSERT_NE (question, nullptr) << reply;
        EXPECT_EQ (question->getName(), "Save preset");
        EXPECT_EQ (alertMessage(), "A preset named \"Dark Vocal\" exists. Replace it?");
        EXPECT_EQ (solvane::test::buttonTexts (*question), juce::StringArray ({ "REPLACE", "CANCEL" }));
        solvane::test::clickButton (*question, reply);
        EXPECT_EQ (topAlert(), nullptr) << reply << ": nothing more to say";
        EXPECT_FALSE (existing.withFileExtension ({}).exists());
    }

    EXPECT_NE (existing.loadFileAsString(), before);
    EXPECT_EQ ((float) vandrel::readPresetFile (existing)->values["gain"], 6.0f) << "Vocal Glow's gain";
    EXPECT_EQ (platform().currentIdentity().name, "Dark Vocal");
    EXPECT_EQ (platform().currentIdentity().bank, 1);
}

TEST_F (PresetFileDialogs, LoadReadsAPresetFileAndRefusesAnythingElse)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto junk = home.getChildFile ("junk.solvane");
    ASSERT_TRUE (junk.replaceWithText ("not a preset"));

    editor->loadPresetFile();
    settle();
    ASSERT_NE (dialog(), nullptr);
    EXPECT_EQ (dialog()->getName(), "Load preset file");
    answer (junk, "Open");
    EXPECT_EQ (alertMessage(), "This is not a SOLVANE preset file.");
    solvane::test::dismissAllAlerts();

    editor->loadPresetFile();
    settle();
    answer (vandrel::presetFileFor ("Dark Vocal"), "Open");
    EXPECT_EQ (topAlert(), nullptr);
    EXPECT_EQ (platform().currentName(), "Dark Vocal");
    EXPECT_EQ (platform().currentIdentity().bank, 1);

    // The dialog goes with the editor.
    editor->loadPresetFile();
    settle();
    ASSERT_NE (dialog(), nullptr);
    closeEditor();
    settle();
    EXPECT_EQ (dialog(), nullptr);
}
} // namespace
