// SOLVANE.clap in a host that destroys its own window before the plug-in's editor, as a host
// does when a track is deleted or a session closed: the CLAP's rules let it. JUCE then paints
// into its window, which went with the host's, and tears down windows that are already gone;
// the X errors that follow are the plug-in's own and must not reach the host's handler.
#include "HostXConnection.h"
#include "OwnDisplay.h"
#include "clap/ClapAbi.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace solvane::test
{
namespace
{
using Clock = std::chrono::steady_clock;

// A host of the CLAP headers only, as small as one that shows a plug-in's editor can be: the
// plug-in's descriptors and timers are serviced in its own poll loop on the main thread. In
// every callback of the plug-in's, the host also makes a request of its own on its own X
// connection that fails, so errors of the host's arrive while the plug-in's calls run.
class SmallClapHost
{
public:
    explicit SmallClapHost (HostXConnection& connectionToUse) : connection (connectionToUse)
    {
        library = dlopen (SOLVANE_CLAP_PATH, RTLD_NOW | RTLD_LOCAL);

        if (library == nullptr)
            return;

        entry = static_cast<const clap_plugin_entry_t*> (dlsym (library, "clap_entry"));

        if (entry == nullptr || ! entry->init (SOLVANE_CLAP_PATH))
        {
            entry = nullptr;
            return;
        }

        const auto* factory = static_cast<const clap_plugin_factory_t*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));
        const auto* descriptor = factory != nullptr ? factory->get_plugin_descriptor (factory, 0) : nullptr;

        if (descriptor == nullptr)
            return;

        record.clap_version = CLAP_VERSION_INIT;
        record.host_data = this;
        record.name = "small host";
        record.vendor = "";
        record.url = "";
        record.version = "1";
        record.get_extension = extensionOf;
        record.request_restart = [] (const clap_host_t*) {};
        record.request_process = [] (const clap_host_t*) {};
        record.request_callback = [] (const clap_host_t* h) { self (h).callbackRequested = true; };

        plugin = factory->create_plugin (factory, &record, descriptor->id);

        if (plugin != nullptr && ! plugin->init (plugin))
            destroyPlugin();

        if (plugin == nullptr)
            return;

        gui = static_cast<const clap_plugin_gui_t*> (plugin->get_extension (plugin, CLAP_EXT_GUI));
        fdSupport = static_cast<const clap_plugin_posix_fd_support_t*> (plugin->get_extension (plugin, CLAP_EXT_POSIX_FD_SUPPORT));
        timerSupport = static_cast<const clap_plugin_timer_support_t*> (plugin->get_extension (plugin, CLAP_EXT_TIMER_SUPPORT));
    }

    ~SmallClapHost()
    {
        unload();
    }

    bool loaded() const
    {
        return plugin != nullptr && gui != nullptr && fdSupport != nullptr && timerSupport != nullptr;
    }

    // The plug-in destroyed, the entry de-initialised and the library closed.
    void unload()
    {
        destroyPlugin();

        if (entry != nullptr)
            std::exchange (entry, nullptr)->deinit();

        if (library != nullptr)
            dlclose (std::exchange (library, nullptr));
    }

    // The host's main loop for a while: the plug-in's ready descriptors, its due timers and the
    // main-thread callback it asked for.
    void service (std::chrono::milliseconds duration)
    {
        const auto end = Clock::now() + duration;

        while (Clock::now() < end)
        {
            std::vector<pollfd> watched;

            for (const auto fd : fds)
                watched.push_back ({ fd, POLLIN, 0 });

            poll (watched.data(), (nfds_t) watched.size(), 5);

            // The plug-in may register and unregister descriptors and timers in its calls.
            for (const auto& descriptor : watched)
                if (descriptor.revents != 0 && std::find (fds.begin(), fds.end(), descriptor.fd) != fds.end())
                    fdSupport->on_fd (plugin, descriptor.fd, CLAP_POSIX_FD_READ);

            for (const auto timer : std::vector<Timer> (timers))
            {
                const auto known = std::find_if (timers.begin(), timers.end(), [&timer] (const Timer& t) { return t.id == timer.id; });

                if (known != timers.end() && Clock::now() >= known->due)
                {
                    known->due = Clock::now() + known->period;
                    timerSupport->on_timer (plugin, timer.id);
                }
            }

            if (callbackRequested.exchange (false))
                plugin->on_main_thread (plugin);
        }
    }

    const clap_plugin_t* plugin = nullptr;
    const clap_plugin_gui_t* gui = nullptr;

private:
    struct Timer
    {
        clap_id id;
        std::chrono::milliseconds period;
        Clock::time_point due;
    };

    void destroyPlugin()
    {
        if (const auto* instance = std::exchange (plugin, nullptr))
            instance->destroy (instance);
    }

    static SmallClapHost& self (const clap_host_t* h)
    {
        return *static_cast<SmallClapHost*> (h->host_data);
    }

    // Every callback of the plug-in's, with a failing request of the host's own in it.
    template <typename Result, typename Call>
    static Result callback (const clap_host_t* h, Call&& call)
    {
        auto& host = self (h);
        host.connection.causeAnError();
        return call (host);
    }

    static const void* extensionOf (const clap_host_t*, const char* id)
    {
        static constexpr clap_host_posix_fd_support_t fdExtension {
            [] (const clap_host_t* h, int fd, clap_posix_fd_flags_t) {
                return callback<bool> (h, [fd] (SmallClapHost& host) { host.fds.push_back (fd); return true; });
            },
            [] (const clap_host_t* h, int, clap_posix_fd_flags_t) { return callback<bool> (h, [] (SmallClapHost&) { return true; }); },
            [] (const clap_host_t* h, int fd) {
                return callback<bool> (h, [fd] (SmallClapHost& host) {
                    host.fds.erase (std::remove (host.fds.begin(), host.fds.end(), fd), host.fds.end());
                    return true;
                });
            }
        };

        static constexpr clap_host_timer_support_t timerExtension {
            [] (const clap_host_t* h, uint32_t periodMs, clap_id* id) {
                return callback<bool> (h, [periodMs, id] (SmallClapHost& host) {
                    *id = host.nextTimerId++;
                    const auto period = std::chrono::milliseconds (std::max (10u, periodMs));
                    host.timers.push_back ({ *id, period, Clock::now() + period });
                    return true;
                });
            },
            [] (const clap_host_t* h, clap_id id) {
                return callback<bool> (h, [id] (SmallClapHost& host) {
                    host.timers.erase (std::remove_if (host.timers.begin(), host.timers.end(), [id] (const Timer& t) { return t.id == id; }),
                                       host.timers.end());
                    return true;
                });
            }
        };

        static constexpr clap_host_gui_t guiExtension {
            [] (const clap_host_t* h) { callback<bool> (h, [] (SmallClapHost&) { return true; }); },
            [] (const clap_host_t* h, uint32_t, uint32_t) { return callback<bool> (h, [] (SmallClapHost&) { return true; }); },
            [] (const clap_host_t* h) { return callback<bool> (h, [] (SmallClapHost&) { return true; }); },
            [] (const clap_host_t* h) { return callback<bool> (h, [] (SmallClapHost&) { return true; }); },
            [] (const clap_host_t* h, bool) { callback<bool> (h, [] (SmallClapHost&) { return true; }); }
        };

        const std::string name (id);

        if (name == CLAP_EXT_POSIX_FD_SUPPORT) return &fdExtension;
        if (name == CLAP_EXT_TIMER_SUPPORT)    return &timerExtension;
        if (name == CLAP_EXT_GUI)              return &guiExtension;

        return nullptr;
    }

    HostXConnection& connection;
    void* library = nullptr;
    const clap_plugin_entry_t* entry = nullptr;
    clap_host_t record {};
    const clap_plugin_posix_fd_support_t* fdSupport = nullptr;
    const clap_plugin_timer_support_t* timerSupport = nullptr;

    std::vector<int> fds;
    std::vector<Timer> timers;
    clap_id nextTimerId = 1;
    std::atomic<bool> callbackRequested { false };
};

std::string joined (const std::vector<std::string>& lines)
{
    std::string text;

    for (const auto& line : lines)
        text += line + "\n";

    return text;
}

class ClapWindowGoneFirst : public testing::TestWithParam<HostKind>
{
};

// The host shows the editor, destroys its window, services the plug-in a while, then destroys
// the editor and the plug-in and closes the library. It survives, its handler hears of no
// error of the plug-in's connection, every error of its own still reaches it, and its handler
// is the process's handler at the end.
TEST_P (ClapWindowGoneFirst, DISABLED_InAProcessOfItsOwn)
{
    HostXConnection connection (GetParam().handling);
    ASSERT_TRUE (connection.exists());
    SmallClapHost host (connection);
    ASSERT_TRUE (host.loaded());
    const auto* plugin = host.plugin;

    ASSERT_TRUE (host.gui->create (plugin, CLAP_WINDOW_API_X11, false));
    clap_window_t parent {};
    parent.api = CLAP_WINDOW_API_X11;
    parent.x11 = (clap_xwnd) connection.window();
    ASSERT_TRUE (host.gui->set_parent (plugin, &parent));
    ASSERT_TRUE (host.gui->show (plugin));
    host.service (std::chrono::milliseconds (300));

    connection.destroyWindow();
    host.service (std::chrono::milliseconds (300));
    host.gui->destroy (plugin);
    host.unload();

    EXPECT_EQ (joined (connection.errorsOfOtherConnections()), "") << "errors of the plug-in's connection reached the host";
    EXPECT_TRUE (connection.handlerIsTheHosts());

    if (connection.handling() == HostErrorHandling::logs)
    {
        EXPECT_GT (connection.errorsCaused(), 0);
        EXPECT_EQ (connection.errorsOfThisConnection(), connection.errorsCaused());
    }
}

TEST_P (ClapWindowGoneFirst, TheHostSurvivesAndHearsOnlyOfItsOwnErrors)
{
    if (! canStartOwnDisplay() || ! canRunWindowManager())
        GTEST_SKIP() << "needs Xvfb and openbox (scripts/setup installs them)";

    EXPECT_TRUE (runOnOwnDisplay (juce::String ("HostKinds/ClapWindowGoneFirst.DISABLED_InAProcessOfItsOwn/") + GetParam().name, true));
}

INSTANTIATE_TEST_SUITE_P (HostKinds, ClapWindowGoneFirst, testing::ValuesIn (everyHostKind),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
} // namespace solvane::test
