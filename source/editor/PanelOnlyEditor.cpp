/*
 * Shows the panel as the whole editor: the window size follows the panel's ADVANCED drawer through
 * onAdvancedChanged, and resized hands the panel the full bounds.
 */
#include "PanelOnlyEditor.h"

#include "HelpTexts.h"
#include "processor/SolvaneProcessor.h"

namespace vandrel::ui
{
PanelOnlyEditor::PanelOnlyEditor (SolvaneProcessor& processor)
    : juce::AudioProcessorEditor (processor), panel (processor, [] (const juce::String& id) { return controlHelpText (id); })
{
    setOpaque (true);
    panel.onAdvancedChanged = [this] { fitToPanel(); };
    addAndMakeVisible (panel);
    fitToPanel();
}

PanelOnlyEditor::~PanelOnlyEditor()
{
    // Cleared so that no later call from the panel reaches this editor while it is being
    // destroyed.
    panel.onAdvancedChanged = nullptr;
}

void PanelOnlyEditor::fitToPanel()
{
    setSize (SolvanePanel::panelWidth, panel.isAdvancedOpen() ? SolvanePanel::openHeight : SolvanePanel::closedHeight);
}

void PanelOnlyEditor::resized()
{
    panel.setBounds (getLocalBounds());
}
} // namespace vandrel::ui
