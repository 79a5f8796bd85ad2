#include "PlugViewWrapper.h"

#include "HostQuirks.h"
#include "compat/XErrorGuard.h"

#include <algorithm>
#include <utility>

namespace solvane::vst3
{
using namespace Steinberg;

void ViewList::add (PlugViewWrapper& view)
{
    const std::lock_guard<std::mutex> lock (mutex);
    views.push_back (&view);
}

void ViewList::remove (PlugViewWrapper& view)
{
    const std::lock_guard<std::mutex> lock (mutex);
    views.erase (std::remove (views.begin(), views.end(), &view), views.end());
}

void ViewList::closeAll()
{
    // Not under the lock: removing a view waits for the message thread, which may be releasing
    // another view of this list. Each view is kept alive meanwhile, unless its last release has
    // already begun.
    std::vector<PlugViewWrapper*> open;

    {
        const std::lock_guard<std::mutex> lock (mutex);

        for (auto* view : views)
            if (view->tryRetainView())
                open.push_back (view);
    }

    for (auto* view : open)
    {
        view->closeForTerminate();
        view->release();
    }
}

PlugViewWrapper::PlugViewWrapper (IPlugView* viewToUse, std::shared_ptr<ViewList> controllerViews)
    : ForwardedDependent (viewToUse),
      view (viewToUse),
      contentScale (viewToUse),
      list (std::move (controllerViews))
{
    noteJuceViewMade();
    list->add (*this);
}

PlugViewWrapper::~PlugViewWrapper()
{
    // Here and in every call that reaches JUCE's windows: the host may have destroyed its
    // window, and with it the editor's, before the call (see XErrorGuard).
    const tarn::compat::XErrorGuard windowErrors;

    list->remove (*this);
    sizeFollowUp.stopTimer();

    {
        const ScopedMessageThread messageThread;

        {
            const RunLoopBatch batch;

            if (isAttached)
                view->removed();

            // Nothing of the host's may stay with JUCE's view.
            view->setFrame (nullptr);
            contentScale.reset();
            dependent.reset();
            view->release();
        }

        frame.releaseRunLoops();
    }

    noteJuceViewGone();
}

tresult PLUGIN_API PlugViewWrapper::queryInterface (const TUID iid, void** obj)
{
    if (isAnyOf (iid, { FUnknown::iid, IPlugView::iid }))
        return answerWith (static_cast<IPlugView*> (this), obj);

    if (contentScale && isAnyOf (iid, { IPlugViewContentScaleSupport::iid }))
        return answerWith (static_cast<IPlugViewContentScaleSupport*> (this), obj);

    if (dependent && isAnyOf (iid, { IDependent::iid }))
        return answerWith (static_cast<IDependent*> (this), obj);

    return refuseJuceObject (iid, obj) ? kNoInterface : view->queryInterface (iid, obj);
}

tresult PLUGIN_API PlugViewWrapper::isPlatformTypeSupported (FIDString type)
{
    return view->isPlatformTypeSupported (type);
}

tresult PLUGIN_API PlugViewWrapper::attached (void* parent, FIDString type)
{
    // A terminate on another thread either closes the view before this looks, or waits until
    // the view is attached and then closes it: the editor never outlives the processor.
    const std::lock_guard<std::recursive_mutex> calls (hostCalls);
    const tarn::compat::XErrorGuard windowErrors;

    if (controllerTerminated)
        return kResultFalse;

    tresult result = kResultFalse;

    {
        const ScopedMessageThread messageThread;
        const RunLoopBatch batch;
        result = view->attached (parent, type);
    }

    if (result == kResultOk)
    {
        isAttached = true;
        removedForHost = false;

        if (frame.hasRunLoop())
            noteHostRunLoopTakenOver();
    }

    return result;
}

tresult PLUGIN_API PlugViewWrapper::removed()
{
    const std::lock_guard<std::recursive_mutex> calls (hostCalls);
    const tarn::compat::XErrorGuard windowErrors;

    if (removedForHost.exchange (false))
        return kResultOk;

    return removeJuceView();
}

tresult PlugViewWrapper::removeJuceView()
{
    const ScopedMessageThread messageThread;
    tresult result = kResultFalse;

    {
        const RunLoopBatch batch;
        isAttached = false;
        sizeFollowUp.stopTimer();
        result = view->removed();
    }

    frame.leaveRunLoops();
    return result;
}

void PlugViewWrapper::removeForHost()
{
    const tarn::compat::XErrorGuard windowErrors;

    if (! isAttached)
        return;

    removedForHost = true;
    removeJuceView();
}

void PlugViewWrapper::closeForTerminate()
{
    const std::lock_guard<std::recursive_mutex> calls (hostCalls);
    const tarn::compat::XErrorGuard windowErrors;

    if (controllerTerminated.exchange (true))
        return;

    // JUCE makes the editor with the view, attached or not; it must go while the processor it
    // reads is still there. A view that is not attached has no run loop to leave, and the
    // host's frame may be gone.
    const ScopedMessageThread messageThread;

    if (! isAttached)
    {
        const RunLoopBatch batch;
        frame.host = nullptr;
        view->setFrame (nullptr);
    }

    removedForHost = true;
    removeJuceView();
}

tresult PLUGIN_API PlugViewWrapper::onWheel (float distance)
{
    const ScopedMessageThread messageThread (ScopedMessageThread::Brief {});
    return view->onWheel (distance);
}

tresult PLUGIN_API PlugViewWrapper::onKeyDown (char16 key, int16 keyCode, int16 modifiers)
{
    const ScopedMessageThread messageThread (ScopedMessageThread::Brief {});
    return view->onKeyDown (key, keyCode, modifiers);
}

tresult PLUGIN_API PlugViewWrapper::onKeyUp (char16 key, int16 keyCode, int16 modifiers)
{
    const ScopedMessageThread messageThread (ScopedMessageThread::Brief {});
    return view->onKeyUp (key, keyCode, modifiers);
}

tresult PLUGIN_API PlugViewWrapper::getSize (ViewRect* size)
{
    const auto result = view->getSize (size);

    if (result == kResultTrue && size != nullptr)
        sizeEchoes.noteSeen (*size);

    return result;
}

tresult PLUGIN_API PlugViewWrapper::onSize (ViewRect* newSize)
{
    const tarn::compat::XErrorGuard windowErrors;

    // An echo of the host's window is not an answer to the view's request.
    if (newSize != nullptr && sizeEchoes.isEcho (*newSize))
        return kResultTrue;

    if (newSize != nullptr)
        sizeEchoes.noteSeen (*newSize);

    // JUCE sizes its windows here, which its run-loop thread may be drawing meanwhile.
    const ScopedMessageThread messageThread (ScopedMessageThread::Brief {});
    ++hostSizings;
    return view->onSize (newSize);
}

tresult PLUGIN_API PlugViewWrapper::onFocus (TBool state)
{
    const ScopedMessageThread messageThread (ScopedMessageThread::Brief {});
    return view->onFocus (state);
}

tresult PLUGIN_API PlugViewWrapper::setFrame (IPlugFrame* hostFrame)
{
    const std::lock_guard<std::recursive_mutex> calls (hostCalls);
    const tarn::compat::XErrorGuard windowErrors;

    // JUCE leaves the host's run loop, found through the frame, when the view is removed.
    if (hostFrame == nullptr)
        removeForHost();

    frame.host = hostFrame;
    return view->setFrame (hostFrame != nullptr ? &frame : nullptr);
}

tresult PLUGIN_API PlugViewWrapper::canResize()
{
    return view->canResize();
}

tresult PLUGIN_API PlugViewWrapper::checkSizeConstraint (ViewRect* rect)
{
    const ScopedMessageThread messageThread (ScopedMessageThread::Brief {});
    return view->checkSizeConstraint (rect);
}

tresult PLUGIN_API PlugViewWrapper::setContentScaleFactor (ScaleFactor factor)
{
    const tarn::compat::XErrorGuard windowErrors;
    const ScopedMessageThread messageThread (ScopedMessageThread::Brief {});

    return contentScale->setContentScaleFactor (factor);
}

tresult PLUGIN_API PlugViewWrapper::Frame::queryInterface (const TUID iid, void** obj)
{
    if (isAnyOf (iid, { FUnknown::iid, IPlugFrame::iid }))
    {
        *obj = static_cast<IPlugFrame*> (this);
        return kResultOk;
    }

    auto* hostFrame = host.load();

    if (hostFrame == nullptr)
    {
        *obj = nullptr;
        return kNoInterface;
    }

    if (isAnyOf (iid, { Linux::IRunLoop::iid }))
        return answerWithRunLoop (obj);

    // Anything else the host's frame offers.
    return hostFrame->queryInterface (iid, obj);
}

tresult PlugViewWrapper::Frame::answerWithRunLoop (void** obj)
{
    Linux::IRunLoop* hostLoop = nullptr;
    auto* hostFrame = host.load();

    if (hostFrame == nullptr || hostFrame->queryInterface (Linux::IRunLoop::iid, (void**) &hostLoop) != kResultOk || hostLoop == nullptr)
    {
        *obj = nullptr;
        return kNoInterface;
    }

    const std::lock_guard<std::mutex> held (runLoopsLock);

    // JUCE holds the loop it was given until its view is removed, and looks it up again there
    // to leave it: while it holds one it gets that one, also from a host that swapped frames
    // meanwhile and now offers a loop JUCE never entered.
    if (! runLoops.empty())
    {
        // The guarded loop holds a reference of its own.
        hostLoop->release();
        *obj = static_cast<Linux::IRunLoop*> (runLoops.front());
        return kResultOk;
    }

    runLoops.push_back (GuardedRunLoop::make (hostLoop));
    *obj = static_cast<Linux::IRunLoop*> (runLoops.back());
    return kResultOk;
}

bool PlugViewWrapper::Frame::hasRunLoop()
{
    const std::lock_guard<std::mutex> held (runLoopsLock);
    return ! runLoops.empty();
}

void PlugViewWrapper::Frame::leaveRunLoops()
{
    std::vector<GuardedRunLoop*> leaving;

    {
        const std::lock_guard<std::mutex> held (runLoopsLock);
        leaving.swap (runLoops);
    }

    for (auto* loop : leaving)
        loop->leave();

    const std::lock_guard<std::mutex> held (runLoopsLock);
    leftLoops.insert (leftLoops.end(), leaving.begin(), leaving.end());
}

void PlugViewWrapper::Frame::releaseRunLoops()
{
    leaveRunLoops();

    const std::lock_guard<std::mutex> held (runLoopsLock);

    for (auto* loop : leftLoops)
        loop->releaseLoop();

    leftLoops.clear();
}

tresult PLUGIN_API PlugViewWrapper::Frame::resizeView (IPlugView*, ViewRect* newSize)
{
    auto* hostFrame = host.load();

    if (hostFrame == nullptr)
        return kResultFalse;

    if (newSize != nullptr)
        owner.sizeEchoes.noteAsked (*newSize);

    const auto sizingsBefore = owner.hostSizings.load();
    const auto result = hostFrame->resizeView (&owner, newSize);

    if (result == kResultTrue && newSize != nullptr && owner.isAttached && owner.hostSizings == sizingsBefore)
        owner.sizeFollowUp.expect (*newSize, sizingsBefore);

    return result;
}

void PlugViewWrapper::SizeFollowUp::expect (const ViewRect& size, int hostSizingsSoFar)
{
    asked = size;
    sizingsWhenAsked = hostSizingsSoFar;
    startTimer (hostQuirks::hostSizingGraceMs);
}

void PlugViewWrapper::SizeFollowUp::timerCallback()
{
    const tarn::compat::XErrorGuard windowErrors;

    stopTimer();

    // A host that accepts a size is to call onSize with it, and JUCE sizes its embedded window
    // only then. Carla resizes its own window and sizes the view's window itself only once it
    // has seen the keyboard focus there: the editor grew inside a window it could not draw
    // beyond. Not at once, though: Carla also hands the view's window sizes its own window had
    // a moment before, and a view that had already grown would shrink with them. So the view
    // takes the size it asked for once the host has let a while pass without a word, unless it
    // has asked for another since.
    // A removal or a terminate under way on another thread goes first; the follow-up tries again.
    const std::unique_lock<std::recursive_mutex> calls (owner.hostCalls, std::try_to_lock);

    if (! calls.owns_lock())
    {
        startTimer (hostQuirks::hostSizingGraceMs);
        return;
    }

    if (! owner.isAttached || owner.hostSizings != sizingsWhenAsked)
        return;

    ViewRect now {};

    if (owner.view->getSize (&now) != kResultTrue || now.getWidth() != asked.getWidth() || now.getHeight() != asked.getHeight())
        return;

    auto size = asked;
    owner.view->onSize (&size);
    owner.sizeEchoes.noteSettled();
}
} // namespace solvane::vst3
