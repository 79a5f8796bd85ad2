// SOLVANE.vst3's editor views through the lifecycle Carla gives them: every instance's view
// made at load, a floating window attached with the host's frame and run loop and only
// hidden when the user closes it (never removed), the run loop serviced by the host's
// engine thread, instances removed newest first, and at quit the engine thread stopped before
// the plug-ins are deleted on the main thread. Then a GTK host's window closed around a view
// while JUCE handles the focus-out for it.
#include "ClosingHostWindow.h"
#include "OwnDisplay.h"
#include "Vst3Instance.h"
#include "XErrors.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace
{
using namespace Steinberg;
using namespace solvane::test::vst3;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// A host's plug-in frame with the run loop it offers, as a member of the host's object for
// one plug-in: it goes when the plug-in is removed. Counts any call that reaches it after that.
class HostFrame final : public IPlugFrame, public Linux::IRunLoop
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (iid, FUnknown::iid) || FUnknownPrivate::iidEqual (iid, IPlugFrame::iid))
        {
            *obj = static_cast<IPlugFrame*> (this);
            return kResultOk;
        }

        if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
        {
            *obj = static_cast<Linux::IRunLoop*> (this);
            return kResultOk;
        }

        *obj = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect*) override
    {
        touched();

        // A host sizes the view it holds; any other one is not its plug-in's.
        if (view != hostView)
            foreignViews.fetch_add (1);

        return kResultTrue;
    }

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        touched();
        const std::lock_guard<std::mutex> lock (mutex);
        handlers.push_back ({ handler, fd });
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        touched();
        const std::lock_guard<std::mutex> lock (mutex);
        handlers.erase (std::remove_if (handlers.begin(), handlers.end(), [handler] (auto& entry) { return entry.first == handler; }),
                        handlers.end());
        return kResultTrue;
    }

    tresult PLUGIN_API registerTimer (Linux::ITimerHandler*, Linux::TimerInterval) override
    {
        touched();
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler*) override
    {
        touched();
        return kResultTrue;
    }

    // The host's loop for a while on the calling thread: each registered descriptor with
    // data is handed to its handler.
    void service (std::chrono::milliseconds duration)
    {
        const auto end = std::chrono::steady_clock::now() + duration;

        while (std::chrono::steady_clock::now() < end)
        {
            std::vector<std::pair<Linux::IEventHandler*, Linux::FileDescriptor>> ready;

            {
                const std::lock_guard<std::mutex> lock (mutex);

                for (const auto& entry : handlers)
                {
                    pollfd descriptor { entry.second, POLLIN, 0 };

                    if (poll (&descriptor, 1, 0) > 0)
                        ready.push_back (entry);
                }
            }

            for (const auto& [handler, fd] : ready)
                handler->onFDIsSet (fd);

            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    }

    // The descriptors the plug-in's handlers are registered for.
    std::vector<Linux::FileDescriptor> descriptors()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        std::vector<Linux::FileDescriptor> result;

        for (const auto& entry : handlers)
            result.push_back (entry.second);

        return result;
    }

    // The host's object for the plug-in is deleted; the frame's memory stays only so that
    // the test can count late calls.
    void freed() { alive = false; }

    IPlugView* hostView = nullptr;
    std::atomic<int> callsAfterFree { 0 }, foreignViews { 0 };

private:
    void touched()
    {
        if (! alive)
            callsAfterFree.fetch_add (1);
    }

    std::atomic<bool> alive { true };
    std::mutex mutex;
    std::vector<std::pair<Linux::IEventHandler*, Linux::FileDescriptor>> handlers;
};
#pragma GCC diagnostic pop

// The host's own window that the plug-in's view is embedded in.
class HostWindow
{
public:
    HostWindow()
    {
        display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return;

        window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1000, 400, 0, 0, 0);
        XMapWindow (display, window);
        XFlush (display);
    }

    ~HostWindow()
    {
        if (display == nullptr)
            return;

        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }

    void* handle() const { return reinterpret_cast<void*> (window); }
    bool exists() const { return display != nullptr; }

private:
    Display* display = nullptr;
    Window window = 0;
};

// One plug-in as Carla holds it: the instance, its view made at load, its frame.
struct CarlaPlugin
{
    explicit CarlaPlugin (const Vst3Module& module) : insert (module)
    {
        view = insert.getController().createView (Vst::ViewType::kEditor);
        frame->hostView = view;
    }

    // Opening the floating window: the frame, then the view attached to the host's window.
    bool open (void* hostWindow)
    {
        view->setFrame (frame.get());
        return view->attached (hostWindow, kPlatformTypeX11EmbedWindowID) == kResultTrue;
    }

    TrackInsert insert;
    IPlugView* view = nullptr;

    // Freed with the plug-in's object in a host; kept by the tests to count late calls.
    std::shared_ptr<HostFrame> frame = std::make_shared<HostFrame>();
};

class Vst3ViewLifecycle : public testing::Test
{
protected:
    void SetUp() override
    {
        solvane::test::ignoreXErrors();

        if (! window.exists())
            GTEST_SKIP() << "needs an X display";
    }

    HostWindow window;
};

// Instance 1's window opened and closed (hidden), instance 1 removed, then instance 2's
// window opened: JUCE's client still listed instance 1's run loop and called into it while
// attaching the new window; in Carla that run loop was freed memory.
TEST_F (Vst3ViewLifecycle, ARemovedInstancesRunLoopIsNotCalledWhenTheNextWindowOpens)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);
    auto first = std::make_unique<CarlaPlugin> (module);
    CarlaPlugin second (module);
    ASSERT_NE (first->view, nullptr);
    ASSERT_NE (second.view, nullptr);

    ASSERT_TRUE (first->open (window.handle()));
    first->frame->service (std::chrono::milliseconds (300));
    EXPECT_EQ (first->frame->foreignViews.load(), 0) << "JUCE's view asks for its size as the view the host holds";

    // Removing instance 1: its view released for the last time, never removed, then the
    // instance and the host's object for it deleted.
    const auto firstFrame = first->frame;
    first->view->release();
    first.reset();
    firstFrame->freed();

    ASSERT_TRUE (second.open (window.handle()));
    second.frame->service (std::chrono::milliseconds (300));
    EXPECT_EQ (firstFrame->callsAfterFree.load(), 0) << "instance 1's run loop was called after its plug-in was removed";

    second.view->removed();
    second.view->release();
}

// Two instances, the first one's window opened and closed, then the host quits: it stops the
// engine thread that serviced the run loop (and so was JUCE's message thread last), then
// deletes the plug-ins from the main thread, newest first. Deleting an editor waits for the
// message thread, which had ended: the host hung for ever.
TEST_F (Vst3ViewLifecycle, QuittingAfterTheEngineThreadEndedDoesNotHang)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);
    auto first = std::make_unique<CarlaPlugin> (module);
    auto second = std::make_unique<CarlaPlugin> (module);
    ASSERT_NE (first->view, nullptr);
    ASSERT_NE (second->view, nullptr);

    ASSERT_TRUE (first->open (window.handle()));

    // A hang fails the test program itself. The watchdog's thread is started first, so that
    // it cannot take the engine thread's identity once that has ended.
    std::atomic<bool> quitDone { false };
    std::thread watchdog ([&quitDone]
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (20);

        while (! quitDone.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));

        if (! quitDone.load())
        {
            std::fprintf (stderr, "Quitting hung: deleting the plug-ins never returned.\n");
            std::_Exit (1);
        }
    });

    std::thread engine ([&first] { first->frame->service (std::chrono::milliseconds (300)); });
    engine.join();

    // The main thread deletes the plug-ins.
    second->view->release();
    second.reset();
    first->view->release();
    first.reset();

    quitDone = true;
    watchdog.join();
}

// The user closes the host's window around the view (see ClosingHostWindow): the focus-out
// reaches JUCE from the host's run loop, and JUCE's question about the window the host has
// just destroyed fails. The host has an X error handler like GTK's: an error that reaches it
// ends the program.
TEST (Vst3ViewClosing, DISABLED_AWindowTheHostDestroysWhileJuceAsksAboutItLeavesTheHostRunning)
{
    solvane::test::ignoreXErrors();
    solvane::test::ClosingHostWindow window;
    ASSERT_TRUE (window.exists());
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);
    CarlaPlugin plugin (module);
    ASSERT_NE (plugin.view, nullptr);

    ASSERT_TRUE (plugin.open (window.handle()));
    ASSERT_TRUE (window.takeFocus ([&plugin] { plugin.frame->service (std::chrono::milliseconds (300)); }));

    EXPECT_TRUE (window.close (plugin.frame->descriptors(), [&plugin] { plugin.frame->service (std::chrono::milliseconds (1)); }))
        << "JUCE did not ask the X server about the window that had the focus";

    plugin.view->removed();
    plugin.view->release();
}

TEST (Vst3ViewClosing, AWindowTheHostDestroysWhileJuceAsksAboutItLeavesTheHostRunning)
{
    if (! solvane::test::canStartOwnDisplay() || ! solvane::test::canRunWindowManager())
        GTEST_SKIP() << "needs Xvfb and openbox (scripts/setup installs them)";

    EXPECT_TRUE (solvane::test::runOnOwnDisplay ("Vst3ViewClosing.DISABLED_AWindowTheHostDestroysWhileJuceAsksAboutItLeavesTheHostRunning", true));
}
} // namespace
