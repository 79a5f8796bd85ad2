/*
 * Embeds a JUCE processor editor in a CLAP host's X11 window and answers the host's size questions
 * for it. `create` makes the editor and starts listening to it, and `setParent` puts it into the
 * host's window; `destroy` undoes both in reverse order. Host-proposed sizes pass through
 * `constrained`, which applies the editor's limits and fixed aspect ratio. When the editor resizes
 * itself, `componentMovedOrResized` sends the host any new aspect ratio first and then the new
 * size. `resizingForHost` stops the host's own `setSize` from being echoed back as a resize
 * request.
 */
#include "EditorHost.h"

#include <cmath>
#include <cstring>

namespace solvane::clap
{
EditorHost::EditorHost (juce::AudioProcessor& processorToUse, const HostExtensions& hostToUse)
    : processor (processorToUse), host (hostToUse)
{
}

EditorHost::~EditorHost()
{
    // `destroy` returns at once when there is no editor, so an earlier explicit `destroy` leaves
    // nothing to do here.
    destroy();
}

bool EditorHost::isApiSupported (const char* api, bool isFloating) noexcept
{
    // Only embedded X11 windows are accepted; a null api fails before `strcmp` reads it, and any
    // floating request is refused.
    return api != nullptr && std::strcmp (api, CLAP_WINDOW_API_X11) == 0 && ! isFloating;
}

bool EditorHost::create()
{
    // A repeated `create` keeps the existing editor and still reports success.
    if (editor != nullptr)
        return true;

    editor.reset (processor.createEditorIfNeeded());

    if (editor == nullptr)
        return false;

    // The listener lets `componentMovedOrResized` hear resizes the editor makes on its own;
    // `destroy` removes it before the editor is deleted.
    editor->addComponentListener (this);

    // Recording the ratio now gives a baseline, so only a later change of ratio makes
    // `componentMovedOrResized` send new hints.
    if (const auto* constrainer = editor->getConstrainer())
        reportedAspectRatio = constrainer->getFixedAspectRatio();

    return true;
}

void EditorHost::destroy()
{
    if (editor == nullptr)
        return;

    // Teardown runs in reverse order: stop listening, hide, detach from the host's window, then
    // delete the editor.
    editor->removeComponentListener (this);
    editor->setVisible (false);
    editor->removeFromDesktop();
    editor.reset();
}

bool EditorHost::getSize (uint32_t& width, uint32_t& height) const
{
    if (editor == nullptr)
        return false;

    // A zero or negative size is reported as 1, so the host never sees 0; for example, width 0
    // becomes 1.
    width = (uint32_t) juce::jmax (1, editor->getWidth());
    height = (uint32_t) juce::jmax (1, editor->getHeight());
    return true;
}

bool EditorHost::canResize() const
{
    return editor != nullptr && editor->isResizable();
}

bool EditorHost::getResizeHints (clap_gui_resize_hints_t& hints) const
{
    if (editor == nullptr)
        return false;

    const auto resizable = editor->isResizable();
    hints.can_resize_horizontally = resizable;
    hints.can_resize_vertically = resizable;
    // These defaults mean no fixed ratio; the 1:1 values are placeholders.
    hints.preserve_aspect_ratio = false;
    hints.aspect_ratio_width = 1;
    hints.aspect_ratio_height = 1;

    if (const auto* constrainer = editor->getConstrainer())
    {
        const auto ratio = constrainer->getFixedAspectRatio();

        if (ratio > 0.0)
        {
            // The ratio is sent as an integer fraction over 10000, so 1.5 becomes 15000:10000 and
            // 4/3 becomes 13333:10000.
            constexpr double precision = 10000.0;
            hints.preserve_aspect_ratio = true;
            hints.aspect_ratio_width = (uint32_t) std::lround (ratio * precision);
            hints.aspect_ratio_height = (uint32_t) precision;
        }
    }

    return true;
}

// The largest size of the editor's ratio within its limits that fits the host's proposal,
// the rule JUCE's VST3 wrapper applies, so both deliverables answer a host alike.
juce::Rectangle<int> EditorHost::constrained (uint32_t width, uint32_t height) const
{
    // Clamping to 1..16384 keeps `h` positive, so `w / h` below cannot divide by zero; 0 becomes 1
    // and 20000 becomes 16384. `editor` must be non-null, and both callers check this first.
    constexpr uint32_t largest = 16384;
    auto w = (double) juce::jlimit (1u, largest, width);
    auto h = (double) juce::jlimit (1u, largest, height);

    if (const auto* constrainer = editor->getConstrainer())
    {
        const auto minW = (double) constrainer->getMinimumWidth(), maxW = (double) constrainer->getMaximumWidth();
        const auto minH = (double) constrainer->getMinimumHeight(), maxH = (double) constrainer->getMaximumHeight();
        w = juce::jlimit (minW, maxW, w);
        h = juce::jlimit (minH, maxH, h);

        if (const auto ratio = constrainer->getFixedAspectRatio(); ratio > 0.0)
        {
            // The side that is too long for the ratio is shortened. Take limits of 400..1600 wide
            // and 300..1200 high, ratio 4/3, and a proposal of 1000x600: 1000/600 = 1.67 > 1.33,
            // so w = 600*4/3 = 800, giving 800x600. If the shortened side leaves its limits, it is
            // clamped and the other side is recomputed from it.
            if (w / h > ratio)
            {
                w = h * ratio;

                if (w < minW || w > maxW)
                {
                    w = juce::jlimit (minW, maxW, w);
                    h = w / ratio;
                }
            }
            else
            {
                h = w / ratio;

                if (h < minH || h > maxH)
                {
                    h = juce::jlimit (minH, maxH, h);
                    w = h * ratio;
                }
            }
        }
    }

    return { juce::roundToInt (w), juce::roundToInt (h) };
}

bool EditorHost::adjustSize (uint32_t& width, uint32_t& height) const
{
    // A fixed-size editor refuses any adjustment, and the host keeps its own proposal.
    if (editor == nullptr || ! editor->isResizable())
        return false;

    const auto bounds = constrained (width, height);
    width = (uint32_t) bounds.getWidth();
    height = (uint32_t) bounds.getHeight();
    return true;
}

bool EditorHost::setSize (uint32_t width, uint32_t height)
{
    if (editor == nullptr)
        return false;

    const auto bounds = constrained (width, height);

    // A fixed-size editor still accepts a request for exactly its current size, so setting the
    // size just read from `getSize` succeeds; any other size fails.
    if (! editor->isResizable() && bounds.getWidth() == editor->getWidth() && bounds.getHeight() == editor->getHeight())
        return true;

    if (! editor->isResizable())
        return false;

    // The flag is true only for this call, so `componentMovedOrResized` ignores the resize the
    // host asked for and sends no `requestResize` back. `ScopedValueSetter` restores the flag on
    // leaving.
    const juce::ScopedValueSetter<bool> forHost (resizingForHost, true);
    editor->setSize (bounds.getWidth(), bounds.getHeight());
    return true;
}

bool EditorHost::setParent (const clap_window_t* window)
{
    // This rejects a missing editor or window, any API other than X11, and a zero window id.
    if (editor == nullptr || window == nullptr || ! isApiSupported (window->api, false) || window->x11 == 0)
        return false;

    editor->setOpaque (true);
    // The X11 window id is passed as the native parent handle, with no style flags.
    editor->addToDesktop (0, reinterpret_cast<void*> (window->x11));
    editor->setVisible (true);
    return true;
}

bool EditorHost::show()
{
    if (editor == nullptr)
        return false;

    editor->setVisible (true);
    return true;
}

bool EditorHost::hide()
{
    if (editor == nullptr)
        return false;

    editor->setVisible (false);
    return true;
}

void EditorHost::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // The editor resized itself (its drawer, corner or size menu): the host's window follows.
    // A drawer changes the window's aspect ratio, which the host must know first, or it would
    // hold the new size to the old ratio.
    if (! wasResized || resizingForHost || &component != editor.get())
        return;

    // The new ratio goes out before the size request, in line with the comment above.
    if (const auto* constrainer = editor->getConstrainer(); constrainer != nullptr && constrainer->getFixedAspectRatio() != reportedAspectRatio)
    {
        reportedAspectRatio = constrainer->getFixedAspectRatio();
        host.resizeHintsChanged();
    }

    // The host is asked to match the editor's current size.
    host.requestResize ((uint32_t) component.getWidth(), (uint32_t) component.getHeight());
}
} // namespace solvane::clap
