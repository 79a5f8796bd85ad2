// The window system's own declarations come with JUCE's, before anything includes those.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "WindowViewable.h"

namespace tarn::compat
{
bool isWindowViewable (const juce::Component& component)
{
    auto* peer = component.getPeer();

    // Without a peer the component has no native window, so it cannot be showing.
    if (peer == nullptr)
        return false;

#if JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    // With no X connection there is nothing to ask, so the answer falls back to showing.
    if (display == nullptr)
        return true;

    // The X lock is held for the query so that no other thread uses the connection meanwhile.
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    XWindowAttributes attributes {};

    if (juce::X11Symbols::getInstance()->xGetWindowAttributes (display, (::Window) peer->getNativeHandle(), &attributes) == 0)
        return true;

    // IsViewable needs the window and all its ancestors mapped; a mapped window inside an unmapped
    // one reports IsUnviewable.
    return attributes.map_state == IsViewable;
#else
    return true;
#endif
}
} // namespace tarn::compat
