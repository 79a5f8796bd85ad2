/*
 * Takes the display under a showing component, else the primary display, and gives its user area
 * unless no display is found or that area is empty.
 */
#include "DisplayArea.h"

namespace tarn::compat
{
std::optional<juce::Rectangle<int>> displayUserArea (const juce::Component& component)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = component.isShowing() ? displays.getDisplayForRect (component.getScreenBounds())
                                                : displays.getPrimaryDisplay();

    if (display == nullptr || display->userArea.isEmpty())
        return std::nullopt;

    return display->userArea;
}
} // namespace tarn::compat
