#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn
{
// The editor's tooltip window. A press of any button anywhere takes the tip away at once:
// JUCE's own window only notes the press and hides the tip on its next tick if the pointer is
// still over the tip's window, which it no longer is once a menu the press opened stands
// under it, so a right click that opened a control's menu left the tip over the menu.
class PressedTipWindow : public juce::TooltipWindow
{
public:
    using juce::TooltipWindow::TooltipWindow;

private:
    void mouseDown (const juce::MouseEvent&) override;
};

// Hides every tooltip window inside a window: a menu about to open from it would stand over
// the tip, which tells of what lay under the pointer before the menu.
void hideTipsIn (juce::Component& window);
} // namespace tarn
