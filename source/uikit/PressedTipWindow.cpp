/*
 * Hides tooltips when a press lands on the tip window, and, by walking every child, before a menu
 * opens from a window.
 */
#include "PressedTipWindow.h"

namespace tarn
{
void PressedTipWindow::mouseDown (const juce::MouseEvent&)
{
    hideTip();
}

void hideTipsIn (juce::Component& window)
{
    if (auto* tips = dynamic_cast<juce::TooltipWindow*> (&window))
        tips->hideTip();

    for (auto* child : window.getChildren())
        hideTipsIn (*child);
}
} // namespace tarn
