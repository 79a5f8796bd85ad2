/*
 * Gives each test program a private home and lets tests change environment variables for a while.
 * TemporaryHome makes a unique folder with mkdtemp, creates HOME, XDG and TMPDIR folders in it,
 * exports them, and removes the whole tree when it is destroyed. ScopedEnvironment records each
 * variable's previous value before changing it, and puts the values back in reverse order.
 * outerTemporaryFolder caches the temporary folder on its first call. TemporaryHome's constructor
 * makes that call before it resets TMPDIR, so the cached value stays the outer folder.
 */
#include "TestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <utility>

namespace solvane::test
{
const std::string& outerTemporaryFolder()
{
    static const std::string folder = std::filesystem::temp_directory_path().string();
    return folder;
}

TemporaryHome::TemporaryHome()
{
    std::string pattern = (std::filesystem::path (outerTemporaryFolder()) / "solvane-home-XXXXXX").string();

    // mkdtemp replaces the six X's in place, so pattern must be a writable buffer. It creates the
    // folder readable only by its owner. On failure nothing has been made, so there is nothing to
    // clean up.
    if (::mkdtemp (pattern.data()) == nullptr)
        throw std::runtime_error ("cannot make a temporary HOME");

    root = pattern;
    folder = root + "/home";

    // The XDG folders sit beside HOME, not in it where their defaults would be, so code
    // that ignores a variable and builds the default path finds nothing and is caught.
    const std::pair<const char*, const char*> folders[] = {
        { "HOME", "/home" }, { "XDG_CONFIG_HOME", "/config" }, { "XDG_DATA_HOME", "/data" },
        { "XDG_CACHE_HOME", "/cache" }, { "TMPDIR", "/tmp" },
    };

    for (const auto& [variable, name] : folders)
    {
        const auto path = root + name;
        // setenv's last argument of 1 overwrites any value the variable already had.
        std::filesystem::create_directory (path);
        ::setenv (variable, path.c_str(), 1);
    }
}

TemporaryHome::~TemporaryHome()
{
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when the removal fails.
    std::filesystem::remove_all (root, ignored);
}

namespace
{
void put (const std::string& name, const std::optional<std::string>& value)
{
    if (value.has_value())
        ::setenv (name.c_str(), value->c_str(), 1);
    else
        ::unsetenv (name.c_str());
}
} // namespace

void ScopedEnvironment::set (const std::string& name, const std::optional<std::string>& value)
{
    const auto* old = std::getenv (name.c_str());
    // Each call adds an entry, even for a name that was set before. For example, setting X to a
    // and then to b saves [(X, original), (X, a)]. The reverse restore writes a, then the
    // original.
    saved.emplace_back (name, old != nullptr ? std::optional<std::string> (old) : std::nullopt);
    put (name, value);
}

ScopedEnvironment::~ScopedEnvironment()
{
    for (auto it = saved.rbegin(); it != saved.rend(); ++it)
        put (it->first, it->second);
}
} // namespace solvane::test
