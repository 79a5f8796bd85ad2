#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace solvane::test
{
// Points HOME, the XDG folders and TMPDIR at folders of a fresh temporary folder for the
// life of the object and removes it afterwards; HOME and XDG_CONFIG_HOME differ, as they
// may for a user. CTest runs many test programs at once, so a temporary file named after a
// counter or the clock could otherwise be shared by two of them.
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();

    // The temporary HOME.
    const std::string& path() const noexcept { return folder; }

private:
    std::string root, folder;
};

// Sets or clears environment variables for the life of the object, then puts back what
// each held before, last change first.
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();

    // No value clears the variable.
    void set (const std::string& name, const std::optional<std::string>& value);

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;

    ScopedEnvironment (const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator= (const ScopedEnvironment&) = delete;
};

// The temporary folder the test program was started with, for files meant to outlive it.
const std::string& outerTemporaryFolder();
} // namespace solvane::test
