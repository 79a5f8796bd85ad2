// SOLVANE.vst3's view in a host that destroys its own window before it removes the view, as a
// host does when a track is deleted or a session closed. JUCE then paints into its window,
// which went with the host's, and tears down windows that are already gone; the X errors that
// follow are the plug-in's own and must not reach the host's handler.
#include "HostXConnection.h"
#include "OwnDisplay.h"
#include "Vst3Instance.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using namespace Steinberg;
using namespace solvane::test;
using namespace solvane::test::vst3;
using Clock = std::chrono::steady_clock;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// The host's frame with its run loop, serviced on the host's main thread: descriptors with data
// go to their handlers, due timers to theirs. In every call of the plug-in's, the host also makes
// a request of its own on its own X connection that fails, so errors of the host's arrive while
// the plug-in's calls run.
class ServicedFrame final : public IPlugFrame, public Linux::IRunLoop
{
public:
    explicit ServicedFrame (HostXConnection& connectionToUse) : connection (connectionToUse) {}

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        return answerAsFrameOrRunLoop (*this, iid, obj);
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* size) override
    {
        connection.causeAnError();
        return view != nullptr && size != nullptr ? view->onSize (size) : kInvalidArgument;
    }

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        connection.causeAnError();
        handlers.push_back ({ handler, fd });
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        connection.causeAnError();
        handlers.erase (std::remove_if (handlers.begin(), handlers.end(), [handler] (const auto& entry) { return entry.first == handler; }),
                        handlers.end());
        return kResultTrue;
    }

    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override
    {
        connection.causeAnError();
        const auto period = std::chrono::milliseconds (std::max<Linux::TimerInterval> (10, milliseconds));
        timers.push_back ({ handler, period, Clock::now() + period });
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        connection.causeAnError();
        timers.erase (std::remove_if (timers.begin(), timers.end(), [handler] (const Timer& timer) { return timer.handler == handler; }),
                      timers.end());
        return kResultTrue;
    }

    // The host's loop for a while. The plug-in may register and unregister in its calls.
    void service (std::chrono::milliseconds duration)
    {
        const auto end = Clock::now() + duration;

        while (Clock::now() < end)
        {
            std::vector<pollfd> watched;

            for (const auto& entry : handlers)
                watched.push_back ({ entry.second, POLLIN, 0 });

            poll (watched.data(), (nfds_t) watched.size(), 5);

            for (const auto& [handler, fd] : std::vector<std::pair<Linux::IEventHandler*, Linux::FileDescriptor>> (handlers))
            {
                const auto ready = std::any_of (watched.begin(), watched.end(), [fd = fd] (const pollfd& p) { return p.fd == fd && p.revents != 0; });
                const auto known = std::find (handlers.begin(), handlers.end(), std::make_pair (handler, fd)) != handlers.end();

                if (ready && known)
                    handler->onFDIsSet (fd);
            }

            for (const auto& timer : std::vector<Timer> (timers))
            {
                const auto known = std::find_if (timers.begin(), timers.end(), [&timer] (const Timer& t) { return t.handler == timer.handler; });

                if (known != timers.end() && Clock::now() >= known->due)
                {
                    known->due = Clock::now() + known->period;
                    timer.handler->onTimer();
                }
            }
        }
    }

private:
    struct Timer
    {
        Linux::ITimerHandler* handler;
        std::chrono::milliseconds period;
        Clock::time_point due;
    };

    HostXConnection& connection;
    std::vector<std::pair<Linux::IEventHandler*, Linux::FileDescriptor>> handlers;
    std::vector<Timer> timers;
};
#pragma GCC diagnostic pop

std::string joined (const std::vector<std::string>& lines)
{
    std::string text;

    for (const auto& line : lines)
        text += line + "\n";

    return text;
}

class Vst3WindowGoneFirst : public testing::TestWithParam<HostKind>
{
};

// The host attaches the view, destroys its window, services the plug-in a while, then removes
// and releases the view, terminates the plug-in and closes the module. It survives, its handler
// hears of no error of the plug-in's connection, every error of its own still reaches it, and
// its handler is the process's handler at the end.
TEST_P (Vst3WindowGoneFirst, DISABLED_InAProcessOfItsOwn)
{
    HostXConnection connection (GetParam().handling);
    ASSERT_TRUE (connection.exists());

    {
        Vst3Module module;
        ASSERT_NE (module.factory, nullptr);
        TrackInsert insert (module);
        ServicedFrame frame (connection);
        auto* view = insert.getController().createView (Vst::ViewType::kEditor);
        ASSERT_NE (view, nullptr);

        view->setFrame (&frame);
        EXPECT_EQ (view->attached (connection.window(), kPlatformTypeX11EmbedWindowID), kResultTrue);
        frame.service (std::chrono::milliseconds (300));

        connection.destroyWindow();
        frame.service (std::chrono::milliseconds (300));
        view->removed();
        view->release();
    }

    EXPECT_EQ (joined (connection.errorsOfOtherConnections()), "") << "errors of the plug-in's connection reached the host";
    EXPECT_TRUE (connection.handlerIsTheHosts());

    if (connection.handling() == HostErrorHandling::logs)
    {
        EXPECT_GT (connection.errorsCaused(), 0);
        EXPECT_EQ (connection.errorsOfThisConnection(), connection.errorsCaused());
    }
}

TEST_P (Vst3WindowGoneFirst, TheHostSurvivesAndHearsOnlyOfItsOwnErrors)
{
    if (! canStartOwnDisplay() || ! canRunWindowManager())
        GTEST_SKIP() << "needs Xvfb and openbox (scripts/setup installs them)";

    EXPECT_TRUE (runOnOwnDisplay (juce::String ("HostKinds/Vst3WindowGoneFirst.DISABLED_InAProcessOfItsOwn/") + GetParam().name, true));
}

INSTANTIATE_TEST_SUITE_P (HostKinds, Vst3WindowGoneFirst, testing::ValuesIn (everyHostKind),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
