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
#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <utility>
#include <vector>

// The process's pthread_mutex_trylock, which the plug-in's std::mutex::try_lock reaches too
// (the program exports it). On the thread it is armed for, the next call waits until the test
// lets it go: a host thread preempted there, at the worst moment, on purpose.
namespace
{
struct TrylockPause
{
    std::atomic<pthread_t> thread {};
    std::atomic<bool> armed { false }, pausing { false }, letGo { false };
};

TrylockPause trylockPause;
} // namespace

extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    using Trylock = int (*) (pthread_mutex_t*);
    static const auto real = reinterpret_cast<Trylock> (dlsym (RTLD_NEXT, "pthread_mutex_trylock"));

    if (trylockPause.armed.load() && pthread_equal (trylockPause.thread.load(), pthread_self()) && trylockPause.armed.exchange (false))
    {
        trylockPause.pausing = true;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (5);

        while (! trylockPause.letGo.load() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return real (mutex);
}

namespace
{
using namespace Steinberg;
using namespace solvane::test::vst3;

// The threads of this process.
int threadCount()
{
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// A host's plug-in frame with the run loop it offers, as a member of the host's object for
// one plug-in: it goes when the plug-in is removed. Counts any call that reaches it after that.
class HostFrame final : public IPlugFrame, public Linux::IRunLoop
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        return answerAsFrameOrRunLoop (*this, iid, obj);
    }

    uint32 PLUGIN_API addRef() override
    {
        touched();
        return 1;
    }

    uint32 PLUGIN_API release() override
    {
        touched();
        return 1;
    }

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

                    // A careful host holds a reference to a handler it is about to call:
                    // the plug-in may unregister it on another thread meanwhile.
                    if (poll (&descriptor, 1, 0) > 0)
                    {
                        entry.first->addRef();
                        ready.push_back (entry);
                    }
                }
            }

            for (const auto& [handler, fd] : ready)
            {
                handler->onFDIsSet (fd);
                handler->release();
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    }

    // The handlers registered now, each with a reference the caller releases.
    std::vector<std::pair<Linux::IEventHandler*, Linux::FileDescriptor>> collectHandlers()
    {
        const std::lock_guard<std::mutex> lock (mutex);

        for (const auto& entry : handlers)
            entry.first->addRef();

        return handlers;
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

    // The windows embedded in this one: the plug-in's, while its editor is there.
    unsigned int children() const
    {
        Window root = 0, parent = 0, *list = nullptr;
        unsigned int count = 0;
        XSync (display, False);

        if (XQueryTree (display, window, &root, &parent, &list, &count) == 0)
            return 0;

        if (list != nullptr)
            XFree (list);

        return count;
    }

    // The size of the first window embedded in this one, 0 x 0 when there is none.
    std::pair<unsigned int, unsigned int> childSize() const
    {
        Window root = 0, parent = 0, *list = nullptr;
        unsigned int count = 0;
        XSync (display, False);

        if (XQueryTree (display, window, &root, &parent, &list, &count) == 0 || count == 0)
            return {};

        XWindowAttributes attributes {};
        const auto known = XGetWindowAttributes (display, list[0], &attributes) != 0;
        XFree (list);
        return known ? std::make_pair ((unsigned int) attributes.width, (unsigned int) attributes.height)
                     : std::make_pair (0u, 0u);
    }

private:
    Display* display = nullptr;
    Window window = 0;
};

// One plug-in as Carla holds it: the instance, its view made at load, its frame.
struct CarlaPlugin
{
    explicit CarlaPlugin (const Vst3Module& module) : insert (std::make_unique<TrackInsert> (module))
    {
        view = insert->getController().createView (Vst::ViewType::kEditor);
        frame->hostView = view;
    }

    ~CarlaPlugin()
    {
        if (view != nullptr)
            view->release();
    }

    // Opening the floating window: the frame, then the view attached to the host's window.
    bool open (void* hostWindow)
    {
        view->setFrame (frame.get());
        return view->attached (hostWindow, kPlatformTypeX11EmbedWindowID) == kResultTrue;
    }

    void releaseView()
    {
        std::exchange (view, nullptr)->release();
    }

    std::unique_ptr<TrackInsert> insert;
    IPlugView* view = nullptr;

    // Freed with the plug-in's object in a host; kept by the tests to count late calls.
    std::shared_ptr<HostFrame> frame = std::make_shared<HostFrame>();
};

// Fails the test program when what it guards has not finished in time: a hang would
// otherwise stop the test for ever. Started before the threads it watches, so that it cannot
// take over the identity of one that has ended.
class Watchdog
{
public:
    explicit Watchdog (const char* whatHung)
        : thread ([this, whatHung]
          {
              const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (30);

              while (! finished.load() && std::chrono::steady_clock::now() < end)
                  std::this_thread::sleep_for (std::chrono::milliseconds (10));

              if (! finished.load())
              {
                  std::fprintf (stderr, "%s\n", whatHung);
                  std::_Exit (1);
              }
          })
    {
    }

    ~Watchdog()
    {
        finished = true;
        thread.join();
    }

private:
    std::atomic<bool> finished { false };
    std::thread thread;
};

// A host thread that services the run loops of several plug-in windows until it is stopped,
// as Carla's engine thread does.
class RunLoopThread
{
public:
    RunLoopThread() : thread ([this] { run(); }) {}

    ~RunLoopThread()
    {
        running = false;
        thread.join();
    }

    void add (std::shared_ptr<HostFrame> frame)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        frames.push_back (std::move (frame));
    }

    void remove (const std::shared_ptr<HostFrame>& frame)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        frames.erase (std::remove (frames.begin(), frames.end(), frame), frames.end());
    }

    pthread_t handle() { return thread.native_handle(); }

    // Runs `task` on this thread between two rounds, and waits for it: a host opens its
    // windows on the thread that runs their loop, since JUCE draws there.
    void call (std::function<void()> task)
    {
        std::promise<void> done;
        auto finished = done.get_future();

        {
            const std::lock_guard<std::mutex> lock (mutex);
            tasks.push_back ([&task, &done] { task(); done.set_value(); });
        }

        finished.wait();
    }

private:
    void run()
    {
        while (running)
        {
            std::vector<std::shared_ptr<HostFrame>> serviced;
            std::vector<std::function<void()>> due;

            {
                const std::lock_guard<std::mutex> lock (mutex);
                serviced = frames;
                due.swap (tasks);
            }

            for (auto& task : due)
                task();

            for (auto& frame : serviced)
                frame->service (std::chrono::milliseconds (2));

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }

    std::atomic<bool> running { true };
    std::mutex mutex;
    std::vector<std::shared_ptr<HostFrame>> frames;
    std::vector<std::function<void()>> tasks;
    std::thread thread;
};

class Vst3ViewLifecycle : public testing::Test
{
protected:
    // The host's loop until the view's window has that size, for at most five seconds (a loaded
    // machine), and then a little longer: a size that only passes by would not last.
    void serviceUntilEmbeddedAt (CarlaPlugin& plugin, int width, int height)
    {
        const auto wanted = std::make_pair ((unsigned int) width, (unsigned int) height);

        for (int round = 0; round < 50 && window.childSize() != wanted; ++round)
            plugin.frame->service (std::chrono::milliseconds (100));

        plugin.frame->service (std::chrono::milliseconds (500));
    }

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
// attaching the new window; in Carla that run loop was freed memory. Some hosts clear the
// view's frame before they release it, and JUCE finds the run loop to leave through the frame.
// A host that removes the view frees its frame and run loop once it has the view back, and
// may release the view only later: the run loop was let go only with the view.
enum class TakeDown
{
    releaseOnly,
    clearFrameThenRelease,
    removeThenFreeFrameThenRelease
};

struct Removal
{
    const char* name;
    TakeDown takeDown;
};

std::ostream& operator<< (std::ostream& os, const Removal& removal)
{
    return os << removal.name;
}

class Vst3RemovedView : public Vst3ViewLifecycle, public testing::WithParamInterface<Removal>
{
};

TEST_P (Vst3RemovedView, ARemovedInstancesRunLoopIsNotCalledWhenTheNextWindowOpens)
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

    switch (GetParam().takeDown)
    {
        case TakeDown::releaseOnly:
            break;

        case TakeDown::clearFrameThenRelease:
            first->view->setFrame (nullptr);
            break;

        case TakeDown::removeThenFreeFrameThenRelease:
            EXPECT_EQ (first->view->removed(), kResultOk);
            firstFrame->freed();
            break;
    }

    first->releaseView();
    first.reset();
    firstFrame->freed();

    ASSERT_TRUE (second.open (window.handle()));
    second.frame->service (std::chrono::milliseconds (300));
    EXPECT_EQ (firstFrame->callsAfterFree.load(), 0) << "instance 1's run loop was called after its plug-in was removed";

    second.view->removed();
}

INSTANTIATE_TEST_SUITE_P (
    Hosts, Vst3RemovedView,
    testing::Values (Removal { "ReleasedWithoutRemoving", TakeDown::releaseOnly },
                     Removal { "FrameClearedThenReleased", TakeDown::clearFrameThenRelease },
                     Removal { "RemovedFrameFreedThenReleased", TakeDown::removeThenFreeFrameThenRelease }),
    rowName);

// Two instances, the first one's window opened and closed, then the host quits: it stops the
// engine thread that serviced the run loop (and so was JUCE's message thread last), then
// deletes the plug-ins from the main thread, newest first. Deleting an editor, and letting
// the component go of its controller, wait for the message thread, which had ended: the host
// hung for ever. Hosts tear an instance down in either order: the view first, or the
// component and controller (disconnected, terminated and released) before the view.
struct Teardown
{
    const char* name;
    bool viewFirst;
};

std::ostream& operator<< (std::ostream& os, const Teardown& teardown)
{
    return os << teardown.name;
}

class Vst3Quit : public Vst3ViewLifecycle, public testing::WithParamInterface<Teardown>
{
};

TEST_P (Vst3Quit, QuittingAfterTheEngineThreadEndedDoesNotHang)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);
    auto first = std::make_unique<CarlaPlugin> (module);
    auto second = std::make_unique<CarlaPlugin> (module);
    ASSERT_NE (first->view, nullptr);
    ASSERT_NE (second->view, nullptr);

    ASSERT_TRUE (first->open (window.handle()));
    const Watchdog watchdog ("Quitting hung: deleting the plug-ins never returned.");

    std::thread engine ([&first] { first->frame->service (std::chrono::milliseconds (300)); });
    engine.join();

    // The main thread deletes the plug-ins.
    for (auto* plugin : { second.get(), first.get() })
    {
        if (GetParam().viewFirst)
        {
            plugin->releaseView();
            plugin->insert.reset();
        }
        else
        {
            plugin->insert.reset();
            plugin->releaseView();
        }
    }

    second.reset();
    first.reset();
}

INSTANTIATE_TEST_SUITE_P (
    Hosts, Vst3Quit,
    testing::Values (Teardown { "ViewsFirst", true }, Teardown { "InstancesFirst", false }),
    rowName);

// Both instances' windows open, their run loops serviced by one host thread (JUCE's message
// thread), while the main thread removes one instance after another: the main thread took
// over as the message thread and deleted the editor while the run-loop thread went on
// painting it.
TEST_F (Vst3ViewLifecycle, RemovingAnInstanceWhileTheRunLoopThreadLivesDoesNotCrash)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);
    HostWindow otherWindow;
    const Watchdog watchdog ("Removing an instance hung.");
    RunLoopThread engine;

    CarlaPlugin kept (module);
    ASSERT_NE (kept.view, nullptr);
    auto opened = false;
    engine.call ([&] { opened = kept.open (otherWindow.handle()); });
    ASSERT_TRUE (opened);
    engine.add (kept.frame);

    for (int round = 0; round < 12; ++round)
    {
        auto removed = std::make_unique<CarlaPlugin> (module);
        ASSERT_NE (removed->view, nullptr);
        engine.call ([&] { opened = removed->open (window.handle()); });
        ASSERT_TRUE (opened);
        engine.add (removed->frame);
        std::this_thread::sleep_for (std::chrono::milliseconds (300));

        const auto frame = removed->frame;

        if (round % 2 == 1)
            removed->view->removed();

        removed->releaseView();
        removed.reset();
        engine.remove (frame);
        frame->freed();

        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        EXPECT_EQ (frame->callsAfterFree.load(), 0);
    }

    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    engine.call ([&] { kept.view->removed(); });
}

// The last window goes on the main thread while the host's run-loop thread is about to hand
// one of its descriptors to the plug-in: the relay had read JUCE's handler before it waited
// for JUCE, and called it once the removal had destroyed it with the last editor.
TEST_F (Vst3ViewLifecycle, TheLastViewRemovedWhileARelayWaitsForJuceIsNotCalledAfterwards)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);
    const Watchdog watchdog ("Removing the last view while a relay waited hung.");
    RunLoopThread engine;

    CarlaPlugin plugin (module);
    ASSERT_NE (plugin.view, nullptr);
    auto opened = false;
    engine.call ([&] { opened = plugin.open (window.handle()); });
    ASSERT_TRUE (opened);
    engine.add (plugin.frame);
    std::this_thread::sleep_for (std::chrono::milliseconds (300));

    trylockPause.letGo = false;
    trylockPause.thread = engine.handle();
    trylockPause.armed = true;

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (5);

    while (! trylockPause.pausing.load() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    trylockPause.armed = false;
    ASSERT_TRUE (trylockPause.pausing.load()) << "the run-loop thread made no dispatch";

    EXPECT_EQ (plugin.view->removed(), kResultOk);
    plugin.releaseView();
    trylockPause.letGo = true;

    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    engine.remove (plugin.frame);
}

// The host terminates the controller on one thread while its UI thread attaches the view, and
// the view's size follow-up (armed by the attach, since this host sizes only its own window)
// runs on the run-loop thread: the flags that say what the view is were plain members of three
// threads, and a terminate that looked just before the attach let the editor outlive the
// processor. Whatever the order, the editor is gone once both calls have returned.
TEST_F (Vst3ViewLifecycle, TerminatingWhileTheViewIsAttachedLeavesNoEditor)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);
    const Watchdog watchdog ("Terminating while a view was attached hung.");
    RunLoopThread engine;

    for (int round = 0; round < 6; ++round)
    {
        CarlaPlugin plugin (module);
        ASSERT_NE (plugin.view, nullptr);
        engine.add (plugin.frame);

        std::atomic<int> ready { 0 };
        const auto together = [&ready]
        {
            ready.fetch_add (1);

            while (ready.load() < 2)
                std::this_thread::yield();
        };

        std::thread terminating ([&]
        {
            together();
            std::this_thread::sleep_for (std::chrono::milliseconds (round * 20));
            plugin.insert.reset();
        });

        engine.call ([&]
        {
            together();
            plugin.open (window.handle());
        });

        terminating.join();
        plugin.frame->service (std::chrono::milliseconds (400));
        EXPECT_EQ (window.children(), 0u) << "round " << round << ": the editor outlived its controller";
        EXPECT_NE (plugin.view->attached (window.handle(), kPlatformTypeX11EmbedWindowID), kResultOk);

        engine.call ([&] { plugin.view->removed(); });
        engine.remove (plugin.frame);
    }
}

// A host attaches the view on a thread of its own, which then ends or waits for the main
// thread, and removes it from the main thread before its run loop has run once: JUCE had moved
// its message thread to the attaching thread there, and the removal waited for that thread for
// ever.
struct AttachingThread
{
    const char* name;
    bool waitsForTheTeardown;
};

std::ostream& operator<< (std::ostream& os, const AttachingThread& thread)
{
    return os << thread.name;
}

class Vst3ViewAttachedElsewhere : public Vst3ViewLifecycle, public testing::WithParamInterface<AttachingThread>
{
};

TEST_P (Vst3ViewAttachedElsewhere, IsRemovedFromTheMainThreadBeforeItsLoopRan)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);
    const Watchdog watchdog ("Removing a view attached on another thread hung.");
    CarlaPlugin plugin (module);
    ASSERT_NE (plugin.view, nullptr);

    std::atomic<bool> tornDown { false };
    std::atomic<bool> attached { false };
    std::thread attaching ([&]
    {
        attached = plugin.open (window.handle());

        while (GetParam().waitsForTheTeardown && ! tornDown)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    });

    if (! GetParam().waitsForTheTeardown)
        attaching.join();

    for (int wait = 0; wait < 500 && ! attached; ++wait)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    ASSERT_TRUE (attached.load());
    EXPECT_EQ (plugin.view->removed(), kResultOk);
    plugin.releaseView();
    plugin.insert.reset();
    tornDown = true;

    if (attaching.joinable())
        attaching.join();
}

INSTANTIATE_TEST_SUITE_P (
    Hosts, Vst3ViewAttachedElsewhere,
    testing::Values (AttachingThread { "ThreadEnded", false }, AttachingThread { "ThreadWaits", true }),
    rowName);

// A host swaps the view's frame, and so its run loop, while the view is attached, then removes
// it: JUCE looked the run loop up again through the new frame, kept the first one it was given,
// and the wrapper freed that one under it (a double free, and another window left unserviced).
TEST_F (Vst3ViewLifecycle, AFrameSwappedWhileAttachedLeavesJuceWithTheLoopItWasGiven)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);
    HostWindow otherWindow;
    CarlaPlugin swapped (module), other (module);
    ASSERT_NE (swapped.view, nullptr);
    ASSERT_NE (other.view, nullptr);
    const auto secondFrame = std::make_shared<HostFrame>();

    const auto serviceAll = [&] (int milliseconds)
    {
        for (int round = 0; round < milliseconds / 10; ++round)
        {
            swapped.frame->service (std::chrono::milliseconds (2));
            secondFrame->service (std::chrono::milliseconds (2));
            other.frame->service (std::chrono::milliseconds (2));
        }
    };

    ASSERT_TRUE (swapped.open (window.handle()));
    serviceAll (300);
    ASSERT_TRUE (other.open (otherWindow.handle()));
    serviceAll (300);

    swapped.view->setFrame (secondFrame.get());
    serviceAll (200);
    EXPECT_EQ (swapped.view->removed(), kResultOk);
    swapped.view->setFrame (nullptr);
    swapped.releaseView();
    swapped.frame->freed();
    secondFrame->freed();
    serviceAll (300);

    EXPECT_FALSE (other.frame->descriptors().empty()) << "the other window's run loop was left with nothing to service";
    EXPECT_EQ (other.view->removed(), kResultOk);
    EXPECT_EQ (swapped.frame->callsAfterFree.load(), 0);
    EXPECT_EQ (secondFrame->callsAfterFree.load(), 0);
}

// A careful host keeps a reference to the handlers it collected and calls them once the last
// window has gone; then it opens a new one. The relay's dispatch, with nothing of JUCE's left to
// call, had marked the host as driving JUCE, so the new window's attach took JUCE's message
// thread over before JUCE did, JUCE's own message thread went on beside the host's, and the two
// met in Xlib (a hang) or in a teardown (a crash).
TEST_F (Vst3ViewLifecycle, ALateRelayCallAfterTheLastWindowLeavesJuceWithOneMessageThread)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);
    const Watchdog watchdog ("A new window after a late relay call hung.");
    auto plugin = std::make_unique<CarlaPlugin> (module);
    ASSERT_NE (plugin->view, nullptr);
    ASSERT_TRUE (plugin->open (window.handle()));
    plugin->frame->service (std::chrono::milliseconds (300));

    // JUCE's own message thread has stopped: the host's run loop drives JUCE.
    const auto threadsWhileHostDrivesJuce = threadCount();
    const auto collected = plugin->frame->collectHandlers();
    ASSERT_FALSE (collected.empty());
    plugin->view->removed();
    plugin->releaseView();
    std::this_thread::sleep_for (std::chrono::milliseconds (200));

    for (const auto& [handler, fd] : collected)
    {
        handler->onFDIsSet (fd);
        handler->release();
    }

    // The same instance's window opened again, with a new view and frame.
    plugin->view = plugin->insert->getController().createView (Vst::ViewType::kEditor);
    plugin->frame = std::make_shared<HostFrame>();
    plugin->frame->hostView = plugin->view;
    ASSERT_TRUE (plugin->open (window.handle()));
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    EXPECT_EQ (threadCount(), threadsWhileHostDrivesJuce) << "JUCE's own message thread runs beside the host's run loop";

    plugin->frame->service (std::chrono::milliseconds (300));
    plugin->view->removed();
}

// The host sizes the view from its UI thread (a corner drag) while its run-loop thread services
// the window, and in one row a third thread terminates the controller meanwhile: JUCE sized its
// components on one thread while it drew them on another (a crash in the editor's frame timer),
// and with the terminate the three threads met in Xlib and JUCE's message lock (a hang).
struct SizingRace
{
    const char* name;
    bool terminates;
};

std::ostream& operator<< (std::ostream& os, const SizingRace& race)
{
    return os << race.name;
}

class Vst3ViewSizedFromTheUiThread : public Vst3ViewLifecycle, public testing::WithParamInterface<SizingRace>
{
};

TEST_P (Vst3ViewSizedFromTheUiThread, WhileTheRunLoopThreadDrawsIt)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);
    const Watchdog watchdog ("Sizing the view while its run loop ran hung.");
    RunLoopThread engine;

    for (int round = 0; round < 2; ++round)
    {
        CarlaPlugin plugin (module);
        ASSERT_NE (plugin.view, nullptr);
        ASSERT_TRUE (plugin.open (window.handle()));
        engine.add (plugin.frame);
        std::this_thread::sleep_for (std::chrono::milliseconds (100));

        std::atomic<bool> done { false };
        std::thread other ([&]
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (GetParam().terminates ? 5 + 7 * round : 1500));

            if (GetParam().terminates)
                plugin.insert.reset();

            done = true;
        });

        for (int sizing = 0; ! done || sizing < 5; ++sizing)
        {
            ViewRect size { 0, 0, 900 + (sizing % 7) * 20, 340 + (sizing % 5) * 10 };
            plugin.view->onSize (&size);
            ViewRect now {};
            plugin.view->getSize (&now);
            plugin.view->checkSizeConstraint (&size);
            plugin.view->onFocus (sizing % 2);
        }

        other.join();
        plugin.view->removed();
        engine.remove (plugin.frame);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Hosts, Vst3ViewSizedFromTheUiThread,
    testing::Values (SizingRace { "Alone", false }, SizingRace { "WhileAnotherThreadTerminates", true }),
    rowName);

// The host releases the component and the controller, then the view, then makes a new
// instance. JUCE had shut its GUI down with the last view while the wrapper still kept JUCE's
// message thread; letting it go made a new message manager, and the next instance hung.
TEST_F (Vst3ViewLifecycle, AViewReleasedAfterItsInstanceLeavesTheNextInstanceWorking)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);
    const Watchdog watchdog ("Making an instance after a view released last hung.");

    for (int cycle = 0; cycle < 3; ++cycle)
    {
        CarlaPlugin plugin (module);
        ASSERT_TRUE (plugin.insert->ready);
        ASSERT_NE (plugin.view, nullptr);
        plugin.insert.reset();
        plugin.releaseView();
    }
}

// The host terminates the controller and frees the component while the window is still
// open: the editor went on painting from the processor the host had freed. Terminating
// closes the view; the host's own removed() and release afterwards are answered as usual.
TEST_F (Vst3ViewLifecycle, TerminatingTheControllerClosesItsOpenView)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);
    CarlaPlugin plugin (module);
    ASSERT_NE (plugin.view, nullptr);
    ASSERT_TRUE (plugin.open (window.handle()));
    plugin.frame->service (std::chrono::milliseconds (300));
    ASSERT_EQ (window.children(), 1u) << "the editor's window is in the host's";

    plugin.insert.reset();
    plugin.frame->service (std::chrono::milliseconds (300));
    EXPECT_EQ (window.children(), 0u) << "the editor stayed open after its controller was terminated";

    EXPECT_EQ (plugin.view->removed(), kResultOk);
    EXPECT_NE (plugin.view->attached (window.handle(), kPlatformTypeX11EmbedWindowID), kResultOk);
}

// A project saved with the window at 150 % is loaded: the view is made at load at 100 %, the
// state restored, then the window opened, and the editor grows to the stored scale once it is
// on screen. Carla answers resizeView by resizing its own window only, and sizes the view's
// window itself only once it has seen the keyboard focus there: the editor grew inside an
// embedded window left at 1000 x 360, and only that corner was drawn.
TEST_F (Vst3ViewLifecycle, AWindowOpenedAtAStoredScaleIsEmbeddedAtThatSize)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);
    MemoryStream project;

    {
        // The session before: the user made the window larger and saved (120 %, which the
        // test's screen has room for).
        CarlaPlugin saved (module);
        ASSERT_TRUE (saved.open (window.handle()));
        saved.frame->service (std::chrono::milliseconds (300));
        ViewRect larger { 0, 0, 1200, 432 };
        ASSERT_EQ (saved.view->onSize (&larger), kResultTrue);
        saved.frame->service (std::chrono::milliseconds (100));
        ASSERT_EQ (saved.insert->getComponent().getState (&project), kResultOk);
        saved.view->removed();
    }

    CarlaPlugin loaded (module);
    ASSERT_NE (loaded.view, nullptr);
    project.seek (0, IBStream::kIBSeekSet, nullptr);
    ASSERT_EQ (loaded.insert->getComponent().setState (&project), kResultOk);
    project.seek (0, IBStream::kIBSeekSet, nullptr);
    loaded.insert->getController().setComponentState (&project);

    ASSERT_TRUE (loaded.open (window.handle()));
    serviceUntilEmbeddedAt (loaded, 1200, 432);

    ViewRect size {};
    ASSERT_EQ (loaded.view->getSize (&size), kResultTrue);
    EXPECT_EQ (size.getWidth(), 1200) << "the editor did not take the stored scale";
    EXPECT_EQ (window.childSize(), std::make_pair (1200u, 432u)) << "the embedded window is not the editor's size";

    loaded.view->removed();
}

// In the same host the user drags the window's corner grip: the editor grew inside an embedded
// window that stayed as it was, the grip beyond its edge and out of reach. The pointer is the
// X server's, so this runs on a server of its own.
// The same project reloaded again and again: Carla sizes only its own window when the editor
// asks to grow, and during the first second hands the view sizes its own window had a moment
// before, at moments of its own. A view that took such a size opened at 100 % although the
// project stored another scale (1 of 23 reloads in Carla).
TEST_F (Vst3ViewLifecycle, LateSizesFromTheHostsOwnWindowDoNotUndoTheStoredScale)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);
    MemoryStream project;

    {
        CarlaPlugin saved (module);
        ASSERT_TRUE (saved.open (window.handle()));
        saved.frame->service (std::chrono::milliseconds (300));
        ViewRect larger { 0, 0, 1200, 432 };
        ASSERT_EQ (saved.view->onSize (&larger), kResultTrue);
        saved.frame->service (std::chrono::milliseconds (100));
        ASSERT_EQ (saved.insert->getComponent().getState (&project), kResultOk);
        saved.view->removed();
    }

    std::mt19937 random (20261215);

    for (int reload = 0; reload < 6; ++reload)
    {
        CarlaPlugin loaded (module);
        ASSERT_NE (loaded.view, nullptr);
        project.seek (0, IBStream::kIBSeekSet, nullptr);
        ASSERT_EQ (loaded.insert->getComponent().setState (&project), kResultOk);
        project.seek (0, IBStream::kIBSeekSet, nullptr);
        loaded.insert->getController().setComponentState (&project);

        // What Carla's window was before the editor asked to grow: the view's size at load.
        ViewRect earlier {};
        ASSERT_EQ (loaded.view->getSize (&earlier), kResultTrue);
        ASSERT_TRUE (loaded.open (window.handle()));

        std::vector<int> lateAt { std::uniform_int_distribution<int> (0, 1000) (random),
                                  std::uniform_int_distribution<int> (0, 1000) (random) };
        std::sort (lateAt.begin(), lateAt.end());
        const auto opened = std::chrono::steady_clock::now();

        for (const auto at : lateAt)
        {
            const auto due = opened + std::chrono::milliseconds (at);
            loaded.frame->service (std::chrono::duration_cast<std::chrono::milliseconds> (std::max (due - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero())));
            auto stale = earlier;
            loaded.view->onSize (&stale);
        }

        serviceUntilEmbeddedAt (loaded, 1200, 432);

        ViewRect size {};
        ASSERT_EQ (loaded.view->getSize (&size), kResultTrue);
        EXPECT_EQ (size.getWidth(), 1200) << "reload " << reload << ": late sizes at " << lateAt[0] << " and " << lateAt[1] << " ms";
        EXPECT_EQ (window.childSize(), std::make_pair (1200u, 432u)) << "reload " << reload;

        loaded.view->removed();
    }
}

TEST (Vst3ViewGrip, AWindowDraggedByItsCornerGripIsEmbeddedAtTheNewSize)
{
    if (! solvane::test::canStartOwnDisplay())
        GTEST_SKIP() << "needs Xvfb (scripts/setup installs it)";

    EXPECT_TRUE (solvane::test::runOnOwnDisplay ("Vst3ViewLifecycle.DISABLED_AWindowDraggedByItsCornerGripIsEmbeddedAtTheNewSize"));
}

TEST_F (Vst3ViewLifecycle, DISABLED_AWindowDraggedByItsCornerGripIsEmbeddedAtTheNewSize)
{
    if (std::system ("command -v xdotool > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs xdotool (scripts/setup installs it)";

    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);
    CarlaPlugin plugin (module);
    ASSERT_NE (plugin.view, nullptr);
    ASSERT_TRUE (plugin.open (window.handle()));
    plugin.frame->service (std::chrono::milliseconds (500));

    // The host's window is at the screen's corner, so the grip is at the editor's own corner.
    auto drag = std::async (std::launch::async, []
    {
        return std::system ("xdotool mousemove 994 354 sleep 0.2 mousedown 1 sleep 0.1 mousemove 1020 364 sleep 0.1 "
                            "mousemove 1060 378 sleep 0.1 mousemove 1094 390 sleep 0.2 mouseup 1");
    });

    while (drag.wait_for (std::chrono::milliseconds (0)) != std::future_status::ready)
        plugin.frame->service (std::chrono::milliseconds (20));

    ASSERT_EQ (drag.get(), 0);
    plugin.frame->service (std::chrono::milliseconds (300));

    ViewRect size {};
    ASSERT_EQ (plugin.view->getSize (&size), kResultTrue);
    serviceUntilEmbeddedAt (plugin, size.getWidth(), size.getHeight());
    EXPECT_GT (size.getWidth(), 1050) << "the drag did not resize the editor";
    EXPECT_EQ (window.childSize(), std::make_pair ((unsigned int) size.getWidth(), (unsigned int) size.getHeight()))
        << "the embedded window is not the editor's size";

    plugin.view->removed();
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
}

TEST (Vst3ViewClosing, AWindowTheHostDestroysWhileJuceAsksAboutItLeavesTheHostRunning)
{
    if (! solvane::test::canStartOwnDisplay() || ! solvane::test::canRunWindowManager())
        GTEST_SKIP() << "needs Xvfb and openbox (scripts/setup installs them)";

    EXPECT_TRUE (solvane::test::runOnOwnDisplay ("Vst3ViewClosing.DISABLED_AWindowTheHostDestroysWhileJuceAsksAboutItLeavesTheHostRunning", true));
}
} // namespace
