#include "PlugViewWrapper.h"

#include <algorithm>

namespace solvane::vst3
{
using namespace Steinberg;

PlugViewWrapper::PlugViewWrapper (IPlugView* viewToUse)
    : view (viewToUse)
{
}

PlugViewWrapper::~PlugViewWrapper()
{
    messageThread.takeOverIfHostDriven();

    if (isAttached)
        view->removed();

    // JUCE's view may outlive this wrapper when the host still holds one of its other
    // interfaces; it must not keep our frame.
    view->setFrame (nullptr);
    view->release();
}

tresult PLUGIN_API PlugViewWrapper::queryInterface (const TUID iid, void** obj)
{
    if (isAnyOf (iid, { FUnknown::iid, IPlugView::iid }))
        return answerWith (static_cast<IPlugView*> (this), obj);

    return view->queryInterface (iid, obj);
}

tresult PLUGIN_API PlugViewWrapper::isPlatformTypeSupported (FIDString type)
{
    return view->isPlatformTypeSupported (type);
}

tresult PLUGIN_API PlugViewWrapper::attached (void* parent, FIDString type)
{
    const auto result = view->attached (parent, type);
    isAttached = isAttached || result == kResultOk;
    return result;
}

tresult PLUGIN_API PlugViewWrapper::removed()
{
    messageThread.takeOverIfHostDriven();
    isAttached = false;
    return view->removed();
}

tresult PLUGIN_API PlugViewWrapper::onWheel (float distance)
{
    return view->onWheel (distance);
}

tresult PLUGIN_API PlugViewWrapper::onKeyDown (char16 key, int16 keyCode, int16 modifiers)
{
    return view->onKeyDown (key, keyCode, modifiers);
}

tresult PLUGIN_API PlugViewWrapper::onKeyUp (char16 key, int16 keyCode, int16 modifiers)
{
    return view->onKeyUp (key, keyCode, modifiers);
}

tresult PLUGIN_API PlugViewWrapper::getSize (ViewRect* size)
{
    return view->getSize (size);
}

tresult PLUGIN_API PlugViewWrapper::onSize (ViewRect* newSize)
{
    return view->onSize (newSize);
}

tresult PLUGIN_API PlugViewWrapper::onFocus (TBool state)
{
    return view->onFocus (state);
}

tresult PLUGIN_API PlugViewWrapper::setFrame (IPlugFrame* hostFrame)
{
    frame.host = hostFrame;
    return view->setFrame (hostFrame != nullptr ? &frame : nullptr);
}

tresult PLUGIN_API PlugViewWrapper::canResize()
{
    return view->canResize();
}

tresult PLUGIN_API PlugViewWrapper::checkSizeConstraint (ViewRect* rect)
{
    return view->checkSizeConstraint (rect);
}

tresult PLUGIN_API PlugViewWrapper::Frame::queryInterface (const TUID iid, void** obj)
{
    if (isAnyOf (iid, { FUnknown::iid, IPlugFrame::iid }))
    {
        *obj = static_cast<IPlugFrame*> (this);
        return kResultOk;
    }

    if (host == nullptr)
    {
        *obj = nullptr;
        return kNoInterface;
    }

    if (isAnyOf (iid, { Linux::IRunLoop::iid }))
        return answerWithRunLoop (obj);

    // Anything else the host's frame offers.
    return host->queryInterface (iid, obj);
}

tresult PlugViewWrapper::Frame::answerWithRunLoop (void** obj)
{
    Linux::IRunLoop* hostLoop = nullptr;

    if (host->queryInterface (Linux::IRunLoop::iid, (void**) &hostLoop) != kResultOk || hostLoop == nullptr)
    {
        *obj = nullptr;
        return kNoInterface;
    }

    const auto known = std::find_if (runLoops.begin(), runLoops.end(), [hostLoop] (const auto& loop) { return loop->isFor (hostLoop); });

    if (known != runLoops.end())
    {
        // The guarded loop holds a reference of its own.
        hostLoop->release();
        *obj = static_cast<Linux::IRunLoop*> (known->get());
        return kResultOk;
    }

    runLoops.push_back (std::make_unique<GuardedRunLoop> (hostLoop));
    *obj = static_cast<Linux::IRunLoop*> (runLoops.back().get());
    return kResultOk;
}

tresult PLUGIN_API PlugViewWrapper::Frame::resizeView (IPlugView*, ViewRect* newSize)
{
    return host != nullptr ? host->resizeView (&owner, newSize) : kResultFalse;
}
} // namespace solvane::vst3
