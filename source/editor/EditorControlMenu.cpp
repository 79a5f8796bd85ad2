/*
 * Builds and shows the right-click menu of one parameter on the panel. buildControlMenu looks the
 * parameter up by ID and fills the menu from the top down. It adds a header with the parameter's
 * name, value entries chosen by the parameter's type, and the MIDI learn rows, and puts the help
 * text in a disabled last row. showControlMenu builds that menu and opens it at the mouse only
 * when at least one row is not a separator. Rows that need the editor go through act; value rows
 * hold only the parameter.
 */
#include "SolvaneEditor.h"

#include "EditorMenuActions.h"
#include "HelpTexts.h"
#include "TipRow.h"
#include "processor/SolvaneProcessor.h"
#include "uikit/MenuPainters.h"

// The menu of one control, opened by a right click on the panel: the parameter's choices or
// its default, typing a value, MIDI learn for it, and its help as the last row.

namespace
{
// Character limits given to getName for the header and to getText for the default's text.
constexpr int headerNameLength = 40;
constexpr int defaultTextLength = 24;

void addValueEntries (juce::PopupMenu& menu, SolvaneEditor& editor, juce::RangedAudioParameter& parameter,
                      const juce::String& parameterId)
{
    using namespace vandrel::ui;

    // A choice parameter lists every choice and ticks the current one, then returns, so it gets no
    // default or typing rows.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
    {
        const auto current = juce::roundToInt (choice->getIndex());

        for (int i = 0; i < choice->choices.size(); ++i)
            menu.addItem (tarn::makeMenuItem (choice->choices[i], {}, chooseAction (parameter, i), true, i == current));

        return;
    }

    // A switch gets Off and On rows, with On ticked when the normalised value is above 0.5.
    if (dynamic_cast<juce::AudioParameterBool*> (&parameter) != nullptr)
    {
        const auto on = parameter.getValue() > 0.5f;
        menu.addItem (tarn::makeMenuItem ("Off", {}, setValueAction (parameter, 0.0f), true, ! on));
        menu.addItem (tarn::makeMenuItem ("On", {}, setValueAction (parameter, 1.0f), true, on));
        return;
    }

    // getDefaultValue is normalised, so the same number is turned into text by getText and set
    // directly by setValueAction.
    const auto defaultValue = parameter.getDefaultValue();
    menu.addItem (tarn::makeMenuItem ("Default (" + parameter.getText (defaultValue, defaultTextLength) + ")", "Dbl-click",
                                      setValueAction (parameter, defaultValue)));
    const auto typeAValue = juce::String (juce::CharPointer_UTF8 ("Type a value\xe2\x80\xa6"));
    // The ID is captured by value, because the action runs after this function has returned and
    // the referenced String may be gone.
    menu.addItem (tarn::makeMenuItem (typeAValue, {}, act (editor, [parameterId] (SolvaneEditor& e)
                                                          { e.getPanel().showValueEditor (parameterId); })));
}
} // namespace

juce::PopupMenu SolvaneEditor::buildControlMenu (const juce::String& parameterId)
{
    juce::PopupMenu menu;
    auto* parameter = solvaneProcessor.parameters.getParameter (parameterId);

    // An unknown ID gives an empty menu, which showControlMenu then does not open.
    if (parameter == nullptr)
        return menu;

    menu.addSectionHeader (parameter->getName (headerNameLength));
    addValueEntries (menu, *this, *parameter, parameterId);
    menu.addSeparator();

    auto& learn = solvaneProcessor.platform.midiLearn;
    // cc is negative when the parameter has no mapping; it chooses the text of the learn row and
    // whether the Clear row is added.
    const auto cc = learn.ccForParameter (parameterId);

    // While this parameter is the one armed, its row cancels the learn instead of arming it again.
    if (learn.armedParameterId() != parameterId)
    {
        const auto text = cc < 0 ? juce::String ("MIDI learn") : "MIDI learn (now CC " + juce::String (cc) + ")";
        menu.addItem (tarn::makeMenuItem (text, {}, actOnMidiLearn (*this, [parameterId] (MidiLearn& l) { l.armLearn (parameterId); })));
    }
    else
    {
        juce::PopupMenu::Item cancel ("Cancel MIDI learn");
        cancel.action = actOnMidiLearn (*this, [] (MidiLearn& l) { l.cancelLearn(); });
        menu.addItem (std::move (cancel));
    }

    if (cc >= 0)
        menu.addItem (tarn::makeMenuItem ("Clear MIDI (CC " + juce::String (cc) + ")", {},
                                          actOnMidiLearn (*this, [parameterId] (MidiLearn& l) { l.forgetMapping (parameterId); })));

    // The help is the menu's last row rather than a tooltip: a right click is often how
    // people ask what a control does.
    if (const auto help = vandrel::ui::controlHelpText (parameterId); help.isNotEmpty())
    {
        menu.addSeparator();
        juce::PopupMenu::Item helpRow (help);
        // Disabled, so the text shows but cannot be chosen.
        helpRow.isEnabled = false;
        menu.addItem (std::move (helpRow));
    }

    return menu;
}

void SolvaneEditor::showControlMenu (const juce::String& parameterId)
{
    auto menu = buildControlMenu (parameterId);
    bool hasEntry = false;

    // Any row that is not a separator counts, section headers included; only an empty menu stops
    // here.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        hasEntry = hasEntry || ! it.getItem().isSeparator;

    if (! hasEntry)
        return;

    // Opened at the mouse position against the panel. The last argument is false here, while the
    // main menu passes whether a tooltip window exists.
    tarn::showMenuWithTips (std::move (menu), menuLook,
                            juce::PopupMenu::Options().withTargetComponent (&panel).withMousePosition(), false);
}
