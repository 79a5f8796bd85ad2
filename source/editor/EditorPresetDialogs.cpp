#include "SolvaneEditor.h"

#include "browser/PresetCallbacks.h"
#include "browser/PresetMetaPlate.h"
#include "compat/UserFolders.h"
#include "framework/FactoryPresets.h"
#include "framework/PresetStore.h"
#include "framework/SettingsValues.h"
#include "processor/SolvaneProcessor.h"
#include "uikit/Dialogs.h"
#include "uikit/KeyboardTarget.h"

// The preset dialogs: the browser from the top bar, quick save, save as with the replace
// question, edit metadata, and preset files anywhere on disk. The Platform and the preset
// store do the work; here is decided which operation runs and what the user is told.
// Everything that answers later (the plate, the replace question, the file dialogs) holds a
// safe pointer to the editor and does nothing once it is gone.

namespace
{
constexpr juce::Point<int> browserSize { 1180, 560 };

// The plate is drawn a little larger than the canvas units it lies on.
constexpr float plateScale = 10.0f / 9.0f;

const juce::String presetExtension (".solvane");

// What both plates offer: the categories, the store's tag parser and every factory tag.
tarn::PresetMetaPlate::Options plateOptions()
{
    tarn::PresetMetaPlate::Options options;
    options.categories.add ("User");
    options.categories.addArray (vandrel::factoryCategories());
    options.parseTags = [] (const juce::String& text) { return vandrel::parsePresetTags (text); };

    for (const auto& preset : vandrel::factoryPresets())
        for (const auto& tag : preset.tags)
            options.tagSuggestions.addIfNotAlreadyThere (tag);

    options.tagSuggestions.sort (true);
    return options;
}

vandrel::PresetMeta metaOf (const juce::String& category, const juce::StringArray& tags,
                            const juce::String& description)
{
    return { category, tags, description };
}

// The presets folder when it exists, else the documents folder.
juce::File fileDialogFolder()
{
    const auto presets = vandrel::presetsFolder();

    if (presets.getFullPathName().isNotEmpty() && presets.isDirectory())
        return presets;

    return tarn::compat::userDocumentsFolder();
}

// A new chooser in the editor's slot (the previous one goes); the chosen file reaches the
// handler on the message thread while the editor still exists; a cancelled dialog does nothing.
void launchFileChooser (SolvaneEditor& editor, std::unique_ptr<juce::FileChooser>& slot, const juce::String& title,
                        const juce::File& start, int flags,
                        std::function<void (SolvaneEditor&, const juce::File&)> onChosen)
{
    slot = std::make_unique<juce::FileChooser> (title, start, "*" + presetExtension, true, false, nullptr);
    slot->launchAsync (flags, [safe = juce::Component::SafePointer<SolvaneEditor> (&editor),
                               onChosen = std::move (onChosen)] (const juce::FileChooser& chooser)
    {
        const auto file = chooser.getResult();
        tarn::returnKeyboardAfterDialog (safe.getComponent());

        if (safe != nullptr && file != juce::File())
            onChosen (*safe, file);
    });
}

constexpr int saveFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                        | juce::FileBrowserComponent::warnAboutOverwriting;
constexpr int loadFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
} // namespace

void SolvaneEditor::showPresetBrowser (const bool show)
{
    if (! show)
    {
        if (browser != nullptr)
            closeOverlay();

        return;
    }

    if (browser != nullptr)
        return;

    auto& platform = solvaneProcessor.platform;
    // A failed rename, delete or show-in-folder is told in the editor's message box; a folder
    // that could not be shown is told seconds later, when the editor may have gone.
    auto callbacks = vandrel::ui::presetCallbacks (solvaneProcessor,
                                                   [safe = juce::Component::SafePointer<SolvaneEditor> (this)] (const juce::String& text)
                                                   {
                                                       if (safe != nullptr)
                                                           safe->showMessage (text);
                                                   });

    // Loading goes through the Platform's click-free switch.
    callbacks.load = [&platform] (const tarn::PresetBrowser::Item& item)
    {
        if (item.user)
            platform.loadUserPreset (item.name);
        else
            platform.loadProgram (vandrel::factoryPresetIndex (item.name), true);
    };
    callbacks.editMeta = [this] (const tarn::PresetBrowser::Item& item) { showEditMeta (item.name); };
    callbacks.saveAs = [this] { showSaveAs(); };

    // The browser never ends itself: it asks, and the editor closes it on a later message.
    callbacks.close = [this]
    {
        closeLater ([] (SolvaneEditor& editor)
        {
            if (editor.browser != nullptr)
                editor.closeOverlayAndFocus();
        });
    };
    callbacks.keepOpen = [] { return tarn::settings::getPresetKeepOpen(); };
    callbacks.setKeepOpen = [] (bool on) { tarn::settings::setPresetKeepOpen (on); };

    auto card = std::make_unique<tarn::PresetBrowser> (std::move (callbacks));
    auto* shown = card.get();
    openOverlay (std::move (card), browserSize);
    browser = shown;

    tarn::takeKeyboard (*shown);
}

void SolvaneEditor::saveCurrentPreset()
{
    auto& platform = solvaneProcessor.platform;
    const auto current = platform.currentIdentity();

    if (current.bank != 1)
    {
        showSaveAs();
        return;
    }

    const auto stored = vandrel::readPresetFile (vandrel::presetFileFor (current.name));

    if (! stored.has_value())
    {
        showSaveAs();
        return;
    }

    switch (platform.savePreset (current.name, stored->meta, true))
    {
        case vandrel::saved: refreshPresetBrowser(); break;
        case vandrel::nameEmpty: showSaveAs(); break;
        case vandrel::cannotWrite: showMessage ("The preset could not be saved: the presets folder is not writable."); break;
        default: break;
    }
}

void SolvaneEditor::showSaveAs()
{
    const auto current = solvaneProcessor.platform.captureCurrent();
    const tarn::PresetMetaPlate::Values values { current.name, current.meta.category, current.meta.tags,
                                                 current.meta.description };

    panel.dismissValueEditor();
    tarn::PresetMetaPlate::show (view, "Save preset", true, values, plateOptions(),
                                 [safe = juce::Component::SafePointer<SolvaneEditor> (this)] (const auto& saved)
                                 {
                                     if (safe != nullptr)
                                         safe->saveAsWith (saved.name, saved.category, saved.tags, saved.description,
                                                           false);
                                 },
                                 plateScale);
}

void SolvaneEditor::saveAsWith (const juce::String& name, const juce::String& category, const juce::StringArray& tags,
                                const juce::String& description, const bool overwrite)
{
    switch (solvaneProcessor.platform.savePreset (name, metaOf (category, tags, description), overwrite))
    {
        case vandrel::saved:
            refreshPresetBrowser();
            break;

        case vandrel::nameExists:
        {
            const auto question = "A preset named \"" + vandrel::sanitisePresetName (name) + "\" exists. Replace it?";
            auto replace = [safe = juce::Component::SafePointer<SolvaneEditor> (this), name, category, tags, description]
            {
                if (safe != nullptr)
                    safe->saveAsWith (name, category, tags, description, true);
            };
            tarn::askYesNo (this, &menuLook, "Save preset", question, "REPLACE", "CANCEL", std::move (replace));
            break;
        }

        case vandrel::nameEmpty:
            showMessage ("Please give the preset a name a file can have.");
            break;

        case vandrel::cannotWrite:
            showMessage ("The preset could not be saved: the presets folder is not writable.");
            break;

        default:
            break;
    }
}

void SolvaneEditor::showEditMeta (const juce::String& name)
{
    const auto stored = vandrel::readPresetFile (vandrel::presetFileFor (name));

    if (! stored.has_value())
        return;

    const tarn::PresetMetaPlate::Values values { name, stored->meta.category, stored->meta.tags,
                                                 stored->meta.description };

    // The stored name is edited, whatever the plate's fixed name field shows.
    panel.dismissValueEditor();
    tarn::PresetMetaPlate::show (view, "Edit preset", false, values, plateOptions(),
                                 [safe = juce::Component::SafePointer<SolvaneEditor> (this), name] (const auto& edited)
                                 {
                                     if (safe == nullptr)
                                         return;

                                     safe->solvaneProcessor.platform.editPresetMeta (
                                         name, metaOf (edited.category, edited.tags, edited.description));
                                     safe->refreshPresetBrowser();
                                 },
                                 plateScale);
}

void SolvaneEditor::savePresetFile()
{
    const auto proposal = fileDialogFolder().getChildFile (
        juce::File::createLegalFileName (solvaneProcessor.platform.currentName()) + presetExtension);

    const auto write = [] (SolvaneEditor& editor, const juce::File& file)
    {
        if (! editor.solvaneProcessor.platform.saveToFile (file))
            editor.showMessage ("The preset file could not be written.");

        editor.refreshPresetBrowser();
    };

    launchFileChooser (*this, fileChooser, "Save preset file", proposal, saveFlags,
                       [write] (SolvaneEditor& editor, const juce::File& file)
                       {
                           // The dialog asked about the name it showed. A file that the added
                           // extension leads to is asked about here, as Save as asks.
                           const auto path = vandrel::presetFileWithExtension (file);

                           if (path == file || ! path.exists())
                           {
                               write (editor, file);
                               return;
                           }

                           const auto question = "A preset named \"" + path.getFileNameWithoutExtension()
                                               + "\" exists. Replace it?";
                           auto replace = [safe = juce::Component::SafePointer<SolvaneEditor> (&editor), write, path]
                           {
                               if (safe != nullptr)
                                   write (*safe, path);
                           };
                           tarn::askYesNo (&editor, &editor.menuLook, "Save preset", question, "REPLACE", "CANCEL",
                                           std::move (replace));
                       });
}

void SolvaneEditor::loadPresetFile()
{
    launchFileChooser (*this, fileChooser, "Load preset file", fileDialogFolder(), loadFlags,
                       [] (SolvaneEditor& editor, const juce::File& file)
                       {
                           if (! editor.solvaneProcessor.platform.loadFromFile (file))
                               editor.showMessage ("This is not a SOLVANE preset file.");
                       });
}
