#pragma once

#include "ForwardedInterfaces.h"
#include "GuardedRunLoop.h"
#include "HostSizeEchoes.h"
#include "Vst3Sdk.h"
#include "WrapperRefCount.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace solvane::vst3
{
class PlugViewWrapper;

// The views one edit controller has made, shared by the controller and its views since either
// may be released first.
class ViewList
{
public:
    void add (PlugViewWrapper& view);
    void remove (PlugViewWrapper& view);

    // Closes every view of the controller that is still there (message thread).
    void closeAll();

private:
    std::mutex mutex;
    std::vector<PlugViewWrapper*> views;
};

// JUCE's editor view as the host sees it. Every call goes straight through, except that:
// - a view the host attached and releases for the last time without removing it, or whose
//   frame the host clears while it is attached, is removed first, while the host's frame and
//   run loop are still known. JUCE's client finds the run loop to leave through the frame,
//   and otherwise keeps the host's run loop in its list after the host freed it: the next
//   window opened in the process calls into it (Carla never removes a floating window's view);
// - a view still there when its controller is terminated is removed then: its editor, made
//   with the view whether attached or not, would otherwise go on reading the processor the
//   host is about to free;
// - before the view is removed or released, the calling thread makes sure JUCE's message
//   thread can answer (see MessageThreadHandover);
// - JUCE's view reaches the host's frame through a frame of ours that names this view, so
//   the host sees one view whichever of the two asks for a new size.
// It answers every interface JUCE's view offers itself (see ForwardedInterfaces.h).
//
// Threads: the host attaches, removes, sizes and frames the view on its UI thread, and may
// release it and terminate its controller on any thread; the size follow-up runs on JUCE's
// message thread. The calls that attach or take JUCE's view down are made one at a time under
// `hostCalls`, taken before JUCE is held (see MessageThreadHandover), never after; the flags
// they leave are atomics for the follow-up, which only tries the lock.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class PlugViewWrapper final : public Steinberg::IPlugView,
                              public Steinberg::IPlugViewContentScaleSupport,
                              public ForwardedDependent,
                              private WrapperRefCount<PlugViewWrapper>
{
public:
    // Takes over the caller's reference to `view`; the new wrapper starts with one reference.
    PlugViewWrapper (Steinberg::IPlugView* view, std::shared_ptr<ViewList> controllerViews);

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

    Steinberg::tresult PLUGIN_API setContentScaleFactor (ScaleFactor factor) override;

    // The controller is being terminated: the view is removed and not attached again. Any
    // thread, holding nothing of JUCE's.
    void closeForTerminate();

    bool tryRetainView() noexcept { return tryRetain(); }

private:
    friend class WrapperRefCount<PlugViewWrapper>;

    ~PlugViewWrapper();

    // Removes JUCE's view on the host's behalf; the host's own removed() then finds it done.
    // Under `hostCalls`.
    void removeForHost();

    // JUCE's view.removed() and what follows it: JUCE has left the host's run loops, which are
    // let go so that the host may free them. Under `hostCalls`.
    Steinberg::tresult removeJuceView();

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

        // JUCE has left every run loop it was given here (its view was removed).
        void leaveRunLoops();

        // Whether JUCE holds a run loop of the host's, given here.
        bool hasRunLoop();

        // Lets go of the loops left: their relays, which a host may still call, go with them.
        void releaseRunLoops();

        // Set under the owner's `hostCalls`; read by JUCE on whatever thread it asks.
        std::atomic<Steinberg::IPlugFrame*> host { nullptr };

    private:
        Steinberg::tresult answerWithRunLoop (void** obj);

        PlugViewWrapper& owner;

        // The run loop JUCE was given while the view is attached (one at most), and those it
        // has left, each with a reference: JUCE holds the one it was given until its view is
        // removed, and asks for it again then. JUCE asks on its message thread, the owner
        // leaves them on the thread that removed the view.
        std::mutex runLoopsLock;
        std::vector<GuardedRunLoop*> runLoops, leftLoops;
    };

    Steinberg::IPlugView* view;
    JuceInterface<Steinberg::IPlugViewContentScaleSupport> contentScale;
    std::shared_ptr<ViewList> list;
    Frame frame { *this };

    // One host call that attaches or takes JUCE's view down at a time; recursive, since a host
    // may answer one of JUCE's requests from inside such a call with another.
    std::recursive_mutex hostCalls;

    // Written under `hostCalls`; read by the size follow-up and the frame on JUCE's thread.
    std::atomic<bool> isAttached { false }, removedForHost { false }, controllerTerminated { false };

    // The host's onSize calls so far, to tell whether it answered a resizeView with one. A host
    // may size the view on its own thread while its run loop's thread is JUCE's.
    std::atomic<int> hostSizings { 0 };

    // Sizes the host hands back from its own window's past, which must not undo a request.
    HostSizeEchoes sizeEchoes;

    // Gives the view the size it asked for when the host accepted it and then said nothing
    // (message thread).
    class SizeFollowUp final : private juce::Timer
    {
    public:
        explicit SizeFollowUp (PlugViewWrapper& ownerToUse) : owner (ownerToUse) {}

        void expect (const Steinberg::ViewRect& size, int hostSizingsSoFar);
        using juce::Timer::stopTimer;

    private:
        void timerCallback() override;

        PlugViewWrapper& owner;
        Steinberg::ViewRect asked {};
        int sizingsWhenAsked = 0;
    };

    SizeFollowUp sizeFollowUp { *this };
};
#pragma GCC diagnostic pop
} // namespace solvane::vst3
