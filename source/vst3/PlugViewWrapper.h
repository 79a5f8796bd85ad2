#pragma once

#include "GuardedRunLoop.h"
#include "MessageThreadHandover.h"
#include "Vst3Sdk.h"
#include "WrapperRefCount.h"

#include <memory>
#include <vector>

namespace solvane::vst3
{
// JUCE's editor view as the host sees it. Every call goes straight through, except that:
// - a view the host attached and releases for the last time without removing it is removed
//   first, while the host's frame and run loop still exist. JUCE's client otherwise keeps the
//   host's run loop in its list after the host freed it, and the next window opened in the
//   process calls into it (Carla never removes a floating window's view);
// - before the view is removed or released, a calling thread that is not JUCE's message
//   thread takes over from a host thread that may have ended (see MessageThreadHandover);
// - JUCE's view reaches the host's frame through a frame of ours that names this view, so
//   the host sees one view whichever of the two asks for a new size.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class PlugViewWrapper final : public Steinberg::IPlugView,
                              private WrapperRefCount<PlugViewWrapper>
{
public:
    // Takes over the caller's reference to `view`; the new wrapper starts with one reference.
    explicit PlugViewWrapper (Steinberg::IPlugView* view);

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return retain(); }
    Steinberg::uint32 PLUGIN_API release() override { return releaseOne(); }

    Steinberg::tresult PLUGIN_API isPlatformTypeSupported (Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API attached (void* parent, Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API removed() override;
    Steinberg::tresult PLUGIN_API onWheel (float distance) override;
    Steinberg::tresult PLUGIN_API onKeyDown (Steinberg::char16 key, Steinberg::int16 keyCode, Steinberg::int16 modifiers) override;
    Steinberg::tresult PLUGIN_API onKeyUp (Steinberg::char16 key, Steinberg::int16 keyCode, Steinberg::int16 modifiers) override;
    Steinberg::tresult PLUGIN_API getSize (Steinberg::ViewRect* size) override;
    Steinberg::tresult PLUGIN_API onSize (Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API onFocus (Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setFrame (Steinberg::IPlugFrame* frame) override;
    Steinberg::tresult PLUGIN_API canResize() override;
    Steinberg::tresult PLUGIN_API checkSizeConstraint (Steinberg::ViewRect* rect) override;

private:
    friend class WrapperRefCount<PlugViewWrapper>;

    ~PlugViewWrapper();

    // The frame JUCE's view is given: the host's frame, with this wrapper as the view that
    // asks to be resized, and the host's run loop behind a GuardedRunLoop. It lives inside the
    // wrapper, which outlives JUCE's use of it.
    class Frame final : public Steinberg::IPlugFrame
    {
    public:
        explicit Frame (PlugViewWrapper& ownerToUse) : owner (ownerToUse) {}

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }
        Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

        Steinberg::IPlugFrame* host = nullptr;

    private:
        Steinberg::tresult answerWithRunLoop (void** obj);

        PlugViewWrapper& owner;

        // One for each run loop the host's frames offered, kept with the frame: JUCE holds the
        // one it was given until its view is removed, and asks for it again then.
        std::vector<std::unique_ptr<GuardedRunLoop>> runLoops;
    };

    Steinberg::IPlugView* view;
    Frame frame { *this };
    MessageThreadHandover messageThread;
    bool isAttached = false;
};
#pragma GCC diagnostic pop
} // namespace solvane::vst3
