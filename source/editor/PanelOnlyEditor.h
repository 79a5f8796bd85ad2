#pragma once

#include "SolvanePanel.h"

#include <juce_audio_processors/juce_audio_processors.h>

class SolvaneProcessor;

namespace vandrel::ui
{
// The plug-in window while it shows the control panel alone: 1000 wide, 320 high with the
// ADVANCED drawer closed and 580 with it open, following the drawer as it opens and closes.
class PanelOnlyEditor : public juce::AudioProcessorEditor
{
public:
    explicit PanelOnlyEditor (SolvaneProcessor& processor);
    ~PanelOnlyEditor() override;

    void resized() override;

    SolvanePanel& getPanel() noexcept { return panel; }

private:
    void fitToPanel();

    SolvanePanel panel;
    juce::TooltipWindow tooltips { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelOnlyEditor)
};
} // namespace vandrel::ui
