#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn
{
// A glass key with its name as text. It never takes the keyboard focus, so a Return or Space
// meant for the host can never press it.
class GlassButton : public juce::Button
{
public:
    explicit GlassButton (const juce::String& name);

    bool accent = false; // filled with the glass accent colour
    bool on = false;     // selected: brighter wash and outline, full-opacity text

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlassButton)
};
} // namespace tarn
