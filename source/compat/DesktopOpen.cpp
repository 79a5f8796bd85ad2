#include "DesktopOpen.h"

#include "WebAddress.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include <unistd.h>

namespace tarn::compat
{
namespace
{
// Started openers are kept until they end, so each is reaped instead of lingering as a
// zombie in the host's process; finished ones are dropped on the next start.
struct Openers
{
    std::mutex mutex;
    std::vector<std::unique_ptr<juce::ChildProcess>> running;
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

    auto process = std::make_unique<juce::ChildProcess>();

    if (! process->start (juce::StringArray { opener.getFullPathName(), argument }, 0))
        return false;

    auto& list = openers();
    const std::lock_guard<std::mutex> lock (list.mutex);

    list.running.erase (std::remove_if (list.running.begin(), list.running.end(),
                                        [] (const auto& p) { return ! p->isRunning(); }),
                        list.running.end());
    list.running.push_back (std::move (process));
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
