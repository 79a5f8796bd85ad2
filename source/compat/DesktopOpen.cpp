#include "DesktopOpen.h"

#include "WebAddress.h"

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
// Starts xdg-open with the one argument given; an argument list, never a shell.
bool startOpener (const juce::String& argument)
{
    const auto opener = findDesktopOpener();

    if (opener == juce::File() || argument.isEmpty())
        return false;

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
        return false;

    auto& list = openers();
    const std::lock_guard<std::mutex> lock (list.mutex);

    list.running.erase (std::remove_if (list.running.begin(), list.running.end(),
                                        [] (pid_t p) { return ::waitpid (p, nullptr, WNOHANG) != 0; }),
                        list.running.end());
    list.running.push_back (child);
    return true;
}
} // namespace

bool openWithDesktop (const juce::File& fileOrFolder)
{
    return startOpener (fileOrFolder.getFullPathName());
}

bool openWebAddress (const juce::String& address)
{
    return isWellFormedHttpsAddress (address) && startOpener (address);
}

bool revealInFileManager (const juce::File& fileOrFolder)
{
    return openWithDesktop (fileOrFolder.isDirectory() ? fileOrFolder : fileOrFolder.getParentDirectory());
}
} // namespace tarn::compat
