/*
 * Builds the main menu and its MIDI submenu anew at each opening and shows them at the top bar's
 * menu key. buildMainMenu adds its rows in sections: an update notice, presets, view, sound, MIDI,
 * update checks and help. Most rows go through add, which attaches a help text joined by help.
 * buildMidiMenu lists every automatable parameter for learning and every mapping for forgetting.
 * Rows that need the editor are wrapped with act, so they do nothing once the window is gone. The
 * folder rows hold only a safe pointer, so they still open their folder without it.
 */
#include "SolvaneEditor.h"

#include "EditorMenuActions.h"
#include "HelpTexts.h"
#include "TipRow.h"
#include "browser/PresetCallbacks.h"
#include "browser/UserManual.h"
#include "compat/DesktopOpen.h"
#include "framework/Log.h"
#include "framework/PresetLists.h"
#include "framework/PresetStore.h"
#include "framework/SettingsValues.h"
#include "framework/SystemInfo.h"
#include "processor/SolvaneProcessor.h"
#include "uikit/MenuPainters.h"

// The main menu behind the top bar's menu key. It is built at every opening, so each tick,
// ON/OFF text and count is that moment's; most entries carry their help as a tooltip.

namespace
{
using tarn::makeMenuItem;
using tarn::makeSubMenuItem;
using tarn::withTipRow;

constexpr int nameLength = 32;
constexpr int menuMinimumWidth = 236;

juce::String ellipsis (const juce::String& text)
{
    return text + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
}

juce::String help (const char* title, const char* text)
{
    return vandrel::ui::joinHelpText (title, text);
}

juce::String onOff (bool on)
{
    return on ? "ON" : "OFF";
}

// Creates the folder when it is missing and opens it in the file manager. When it cannot be
// made or opened, the editor's message box says where it is, so that it can be found by hand,
// while the window is open: a file manager's failure can come seconds later.
void openFolder (juce::Component::SafePointer<SolvaneEditor> editor, const juce::File& folder, const juce::String& name)
{
    // An empty path gives no folder to open or name, so nothing happens, not even a message.
    if (folder.getFullPathName().isEmpty())
        return;

    const auto notOpened = [editor, folder, name]
    {
        // The safe pointer makes a late call do nothing once the editor has gone.
        if (editor != nullptr)
            editor->showMessage (vandrel::ui::folderNotOpenedText (name, folder));
    };

    folder.createDirectory();

    // isDirectory decides between opening the folder and showing the message, whether the folder
    // existed before or was just made.
    if (folder.isDirectory())
        tarn::compat::openFolder (folder, notOpened);
    else
        notOpened();
}

juce::String percentText (float scale)
{
    // A scale of 1.25 gives "125 %".
    return juce::String (juce::roundToInt (scale * 100.0f)) + " %";
}

juce::String displayName (const juce::AudioProcessorValueTreeState& parameters, const juce::String& id)
{
    auto* parameter = parameters.getParameter (id);
    // Falls back to the raw ID when no parameter has it.
    return parameter != nullptr ? parameter->getName (nameLength) : id;
}

void addSoundEntries (juce::PopupMenu& menu, juce::AudioProcessorValueTreeState& parameters)
{
    static const std::pair<const char*, const char*> choices[] { { "os", "Oversampling" }, { "voice", "Stage" },
                                                                 { "character", "Character" }, { "autoLevel", "Auto level" },
                                                                 { "cal", "Calibration" } };

    for (const auto& [id, text] : choices)
    {
        // An ID that is missing or is not a choice parameter is skipped and adds no row.
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter (id));

        if (choice == nullptr)
            continue;

        const auto current = juce::roundToInt (choice->getIndex());
        const auto& asParameter = static_cast<juce::AudioProcessorParameter&> (*choice);
        // The default's normalised value is turned back into an index: a default of 0.5 on a
        // three-choice parameter gives 1, which is marked "default".
        const auto defaultIndex = juce::roundToInt (choice->convertFrom0to1 (asParameter.getDefaultValue()));
        juce::PopupMenu sub;

        for (int i = 0; i < choice->choices.size(); ++i)
            sub.addItem (makeMenuItem (choice->choices[i], i == defaultIndex ? "default" : "",
                                       vandrel::ui::chooseAction (*choice, i), true, i == current));

        // The submenu row carries the current choice's name and the control's help text.
        menu.addItem (withTipRow (makeSubMenuItem (text, sub, choice->getCurrentChoiceName()),
                                  vandrel::ui::controlHelpText (id)));
    }

    static const std::pair<const char*, const char*> switches[] { { "delta", "Delta" }, { "clip", "Clip" },
                                                                  { "driftAuto", "Auto channel" } };

    // Each switch shows ON or OFF from a 0.5 threshold and flips when clicked; an unknown ID adds
    // no row.
    for (const auto& [id, text] : switches)
        if (auto* parameter = parameters.getParameter (id))
            menu.addItem (withTipRow (makeMenuItem (text, onOff (parameter->getValue() >= 0.5f),
                                                    vandrel::ui::flipAction (*parameter)),
                                      vandrel::ui::controlHelpText (id)));
}
} // namespace

juce::PopupMenu SolvaneEditor::buildMainMenu()
{
    using tarn::online::UpdateChecker;
    juce::PopupMenu menu;

    const auto add = [&menu] (juce::PopupMenu::Item item, const juce::String& helpText)
    { menu.addItem (withTipRow (std::move (item), helpText)); };

    // Passes the function through act, so the row does nothing once the editor is gone.
    const auto withEditor = [this] (std::function<void (SolvaneEditor&)> function) { return act (*this, std::move (function)); };

    // The folders open without the window; only what says that one could not needs it.
    const juce::Component::SafePointer<SolvaneEditor> safe (this);

    // The update row appears only when the checker reports a newer version, and the row shows its
    // version.
    if (UpdateChecker::instance().isUpdateAvailable())
        add (makeMenuItem (ellipsis ("Update available: " + UpdateChecker::instance().getInfo().latest), {},
                           withEditor ([] (SolvaneEditor& e) { e.openUpdateAlert (UpdateChecker::instance().getInfo()); })),
             help ("UPDATE", "what is new, and the download link"));

    add (makeMenuItem ("Init preset", {}, withEditor ([] (SolvaneEditor& e) { e.solvaneProcessor.platform.loadProgram (0, false); })),
         help ("INIT", "every musical control back to its default (the session settings stay)"));
    add (makeMenuItem (ellipsis ("Load preset file"), {}, withEditor ([] (SolvaneEditor& e) { e.loadPresetFile(); })),
         help ("LOAD FILE", "opens a .solvane preset file from anywhere"));
    add (makeMenuItem (ellipsis ("Save preset file"), {}, withEditor ([] (SolvaneEditor& e) { e.savePresetFile(); })),
         help ("SAVE FILE", "saves the current settings as a .solvane file to share"));
    add (makeMenuItem ("Open presets folder", {}, [safe] { openFolder (safe, vandrel::presetsFolder(), "presets folder"); }),
         help ("PRESETS FOLDER", "opens the folder with your user presets"));
    add (makeMenuItem ("Show hidden presets", onOff (vandrel::showHiddenPresetsSetting()), withEditor ([] (SolvaneEditor& e)
                       {
                           // Flips the stored setting, then refreshes the browser so the list
                           // follows the change.
                           vandrel::setShowHiddenPresets (! vandrel::showHiddenPresetsSetting());
                           e.refreshPresetBrowser();
                       })),
         help ("HIDDEN PRESETS", "show the factory presets you hid (right-click a preset > Hide)"));
    add (makeMenuItem ("Keep preset list open", onOff (tarn::settings::getPresetKeepOpen()), withEditor ([] (SolvaneEditor&)
                       { tarn::settings::setPresetKeepOpen (! tarn::settings::getPresetKeepOpen()); })),
         help ("KEEP OPEN", "on: a click in the preset list loads the preset and the list stays open (audition); "
                            "off: a click loads it and closes the list"));
    menu.addSeparator();

    juce::PopupMenu sizes;

    // One row per scale preset. A row is ticked when its scale is within 0.001 of the current one,
    // because the values are floats.
    for (const auto preset : scalePresets)
        sizes.addItem (makeMenuItem (percentText (preset), {}, withEditor ([preset] (SolvaneEditor& e)
                                     {
                                         e.setUiScale (preset, false);
                                         // What is stored is e.currentScale after setUiScale,
                                         // clamped to smallestScale..largestScale, so the stored
                                         // value follows whatever setUiScale settled on.
                                         e.solvaneProcessor.platform.uiScale.store (
                                             juce::jlimit (smallestScale, largestScale, e.currentScale));
                                     }),
                                     true, std::abs (preset - currentScale) < 0.001f));

    add (makeSubMenuItem ("UI size", sizes, percentText (currentScale)),
         help ("UI SIZE", "window size from 75 to 200 % (100 % by default); the corner grip resizes freely"));
    add (makeMenuItem ("ADVANCED drawer", onOff (panel.isAdvancedOpen()), withEditor ([] (SolvaneEditor& e) { e.panel.toggleAdvanced(); })),
         help ("ADVANCED", "input, EQ, meter, stereo and console settings"));
    add (makeMenuItem ("Tooltips", onOff (tarn::settings::getTooltips()),
                       withEditor ([] (SolvaneEditor& e) { e.setTooltipsEnabled (! tarn::settings::getTooltips()); })),
         help ("TOOLTIPS", "show or hide these help balloons"));

    menu.addSeparator();
    menu.addSectionHeader ("SOUND");
    addSoundEntries (menu, solvaneProcessor.parameters);
    menu.addSeparator();

    // The count of mappings is the submenu's side text: three mappings give "3 CC", and none gives
    // an empty text.
    const auto mappings = (int) solvaneProcessor.platform.midiLearn.mappings().size();
    add (makeSubMenuItem ("MIDI learn", buildMidiMenu(), mappings > 0 ? juce::String (mappings) + " CC" : juce::String()),
         help ("MIDI", "learn a controller for a control, forget one, or clear them all (right-click a control too)"));
    menu.addSeparator();

    // Flips the update-check setting without needing the editor, so it is not wrapped with act.
    add (makeMenuItem ("Check for updates", onOff (UpdateChecker::getCheckForUpdates()),
                       [] { UpdateChecker::setCheckForUpdates (! UpdateChecker::getCheckForUpdates()); }),
         help ("UPDATES", "once a day at most, when the plug-in opens; a plain request, no personal data"));
    add (makeMenuItem ("Check now", {}, withEditor ([] (SolvaneEditor& e) { e.editorLink.checkNow(); })),
         help ("CHECK NOW", "look for a newer version right away"));
    menu.addSeparator();

    add (makeMenuItem ("User manual", {}, [] { vandrel::ui::openUserManual(); }), help ("MANUAL", "opens the PDF user manual"));
    add (makeMenuItem ("Copy system info", {}, withEditor ([] (SolvaneEditor& e)
                       { juce::SystemClipboard::copyTextToClipboard (vandrel::systemInfoText (e.solvaneProcessor)); })),
         help ("SYSTEM INFO", "copies version, format, host, OS, sample rate, buffer and latency for support (no personal data)"));
    // Like the presets folder, this needs the editor only to report a folder that cannot be
    // opened.
    add (makeMenuItem ("Open log folder", {}, [safe] { openFolder (safe, vandrel::logFolder(), "log folder"); }),
         help ("LOG FOLDER", "solvane.log: what the plug-in did (load, sample rate, errors); attach it to a support e-mail"));
    add (makeMenuItem (juce::String ("About ") + tarn::online::productName, juce::String ("v") + vandrel::versionText,
                       withEditor ([] (SolvaneEditor& e) { e.showAbout(); })),
         help ("ABOUT", "version, build, credits and the user manual"));
    return menu;
}

juce::PopupMenu SolvaneEditor::buildMidiMenu()
{
    auto& learn = solvaneProcessor.platform.midiLearn;
    // armed and mappings are copies, read once, so every row below reflects the same moment.
    const auto armed = learn.armedParameterId();
    const auto mappings = learn.mappings();
    const auto& parameters = solvaneProcessor.parameters;
    juce::PopupMenu controls, menu;

    for (auto* candidate : solvaneProcessor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (candidate);

        // A parameter that is not ranged or not automatable cannot be learned and gets no row.
        if (parameter == nullptr || ! parameter->isAutomatable())
            continue;

        const auto id = parameter->getParameterID();
        const auto cc = learn.ccForParameter (id);
        // Each row shows its parameter's CC, if it has one, arms learning for that parameter, and
        // is ticked while it is the armed one.
        controls.addItem (makeMenuItem (parameter->getName (nameLength), cc >= 0 ? "CC " + juce::String (cc) : juce::String(),
                                        actOnMidiLearn (*this, [id] (MidiLearn& l) { l.armLearn (id); }), true, id == armed));
    }

    menu.addItem (withTipRow (makeSubMenuItem ("Learn", controls),
                              help ("LEARN", "pick a control, then move a knob or fader on your MIDI controller")));

    // Cancel appears only while a parameter is armed, with its display name beside it.
    if (armed.isNotEmpty())
        menu.addItem (makeMenuItem ("Cancel learn", displayName (parameters, armed),
                                    actOnMidiLearn (*this, [] (MidiLearn& l) { l.cancelLearn(); })));

    menu.addSeparator();

    // A disabled placeholder with no action when nothing is mapped; the loop below then adds
    // nothing.
    if (mappings.empty())
        menu.addItem (makeMenuItem ("No mappings yet", "Right-click a control", nullptr, false));

    for (const auto& mapping : mappings)
    {
        const auto id = mapping.paramId;
        menu.addItem (withTipRow (makeMenuItem ("Forget CC " + juce::String (mapping.cc) + "  " + displayName (parameters, id), {},
                                                actOnMidiLearn (*this, [id] (MidiLearn& l) { l.forgetMapping (id); })),
                                  help ("FORGET", "removes this controller from the control")));
    }

    menu.addSeparator();
    // Disabled when there are no mappings to clear.
    menu.addItem (makeMenuItem ("Clear all", {}, actOnMidiLearn (*this, [] (MidiLearn& l) { l.clearMappings(); }), ! mappings.empty()));
    return menu;
}

void SolvaneEditor::showMainMenu()
{
    const auto options = juce::PopupMenu::Options().withTargetComponent (&topBar.menuKey).withMinimumWidth (menuMinimumWidth);
    // The menu is built at this call, so it shows the state of this moment; the last argument is
    // whether the editor has a tooltip window.
    tarn::showMenuWithTips (buildMainMenu(), menuLook, options, tooltipWindow != nullptr);
}
