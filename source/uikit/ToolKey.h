#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn::parts
{
// The small key of the top bar: a symbol, or its text when it has none. A toggling key is
// filled while its toggle state is on. Like every key of the kit it never takes the keyboard
// focus, so a Return or Space meant for the host can never press it.
class ToolKey : public juce::Button
{
public:
    ToolKey (const juce::String& name, bool togglesState);

    const char* glyph = nullptr; // UTF-8 symbol drawn instead of the text; not owned
    float glyphHeight = 15.0f;
    bool toggles = false;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolKey)
};
} // namespace tarn::parts
