#pragma once

#include "HostExtensions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace solvane::clap
{
// The processor's editor embedded in the host's X11 window. The editor scales itself,
// so the host's scale is refused; sizes are the editor's own, within its limits.
class EditorHost : private juce::ComponentListener
{
public:
    EditorHost (juce::AudioProcessor& processor, const HostExtensions& host);
    ~EditorHost() override;

    static bool isApiSupported (const char* api, bool isFloating) noexcept;

    bool create();
    void destroy();

    bool getSize (uint32_t& width, uint32_t& height) const;
    bool canResize() const;
    bool getResizeHints (clap_gui_resize_hints_t& hints) const;
    bool adjustSize (uint32_t& width, uint32_t& height) const;
    bool setSize (uint32_t width, uint32_t height);
    bool setParent (const clap_window_t* window);
    bool show();
    bool hide();

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    juce::Rectangle<int> constrained (uint32_t width, uint32_t height) const;

    juce::AudioProcessor& processor;
    const HostExtensions& host;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    bool resizingForHost = false;
    double reportedAspectRatio = 0.0;
};
} // namespace solvane::clap
