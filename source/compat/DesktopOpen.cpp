#include "DesktopOpen.h"

#include "WebAddress.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tarn::compat
{
namespace
{
// Started openers are kept until they end, so each is reaped instead of lingering as a
// zombie in the host's process; finished ones are dropped on the next start.
struct Openers
{
    std::mutex mutex;
    std::vector<pid_t> running;
};

Openers& openers()
{
    static Openers instance;
    return instance;
}
} // namespace

juce::File findDesktopOpener()
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});

    for (const auto& folder : juce::StringArray::fromTokens (path, ":", {}))
    {
        if (! juce::File::isAbsolutePath (folder))
            continue;

        const auto candidate = juce::File (folder).getChildFile ("xdg-open");

        if (candidate.existsAsFile() && ::access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
            return candidate;
    }

    return {};
}

namespace
{
// Starts xdg-open with the one argument given; an argument list, never a shell. The child's
// process id, or 0 when it could not be started. Unless `reapLater`, the caller reaps it.
pid_t startOpener (const juce::String& argument, bool reapLater = true)
{
    const auto opener = findDesktopOpener();

    if (opener == juce::File() || argument.isEmpty())
        return 0;

    // posix_spawn, not fork: a forked child of the host's many-threaded process that
    // allocates before it execs (as JUCE's ChildProcess does) can wait forever on an
    // allocator lock that another thread held at the fork.
    std::string path = opener.getFullPathName().toStdString();
    std::string text = argument.toStdString();
    char* arguments[] = { path.data(), text.data(), nullptr };

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    pid_t child = 0;
    const auto spawned = posix_spawn (&child, path.c_str(), &actions, nullptr, arguments, environ) == 0;
    posix_spawn_file_actions_destroy (&actions);

    if (! spawned)
        return 0;

    auto& list = openers();
    const std::lock_guard<std::mutex> lock (list.mutex);

    list.running.erase (std::remove_if (list.running.begin(), list.running.end(),
                                        [] (pid_t p) { return ::waitpid (p, nullptr, WNOHANG) != 0; }),
                        list.running.end());

    if (reapLater)
        list.running.push_back (child);

    return child;
}

// Watches a started opener for some seconds, on the message thread, and reports a failure.
// While it watches, the opener is its own to reap, so its exit status is not lost to the
// clean-up of a later start; one still running after that goes to the others. JUCE deletes
// the watch when it shuts down, so no report outlives JUCE (or the plug-in's code).
class OpenerWatch final : private juce::Timer, private juce::DeletedAtShutdown
{
public:
    static void watch (pid_t child, std::function<void()> onFailure)
    {
        new OpenerWatch (child, std::move (onFailure));
    }

    ~OpenerWatch() override
    {
        stopTimer();

        if (child == 0)
            return;

        auto& list = openers();
        const std::lock_guard<std::mutex> lock (list.mutex);
        list.running.push_back (child);
    }

private:
    static constexpr int periodMs = 100;
    static constexpr int checks = 50;

    OpenerWatch (pid_t childToWatch, std::function<void()> failed)
        : child (childToWatch), onFailure (std::move (failed))
    {
        startTimer (periodMs);
    }

    void timerCallback() override
    {
        int status = 0;
        const auto ended = ::waitpid (child, &status, WNOHANG);

        if (ended == 0 && ++checksDone < checks)
            return;

        std::function<void()> report;

        // A host that lets the system reap its children leaves no status to read: no report then.
        if (ended != 0)
        {
            if (ended == child && ! (WIFEXITED (status) && WEXITSTATUS (status) == 0))
                report = std::move (onFailure);

            child = 0;
        }

        delete this;

        if (report)
            report();
    }

    pid_t child;
    std::function<void()> onFailure;
    int checksDone = 0;
};
} // namespace

bool openWithDesktop (const juce::File& fileOrFolder)
{
    return startOpener (fileOrFolder.getFullPathName()) != 0;
}

bool openWebAddress (const juce::String& address)
{
    return isWellFormedHttpsAddress (address) && startOpener (address) != 0;
}

void openFolder (const juce::File& folder, std::function<void()> onFailure)
{
    const auto child = startOpener (folder.getFullPathName(), onFailure == nullptr);

    if (child == 0)
    {
        if (onFailure)
            onFailure();
    }
    else if (onFailure)
    {
        OpenerWatch::watch (child, std::move (onFailure));
    }
}

void revealInFileManager (const juce::File& fileOrFolder, std::function<void()> onFailure)
{
    openFolder (fileOrFolder.isDirectory() ? fileOrFolder : fileOrFolder.getParentDirectory(), std::move (onFailure));
}
} // namespace tarn::compat
