#pragma once

#include <string>

namespace solvane::test
{
// Points HOME, the XDG folders and TMPDIR at a fresh temporary folder for the life of the
// object and removes it afterwards. CTest runs many test programs at once, so a temporary file
// named after a counter or the clock could otherwise be shared by two of them.
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();

    const std::string& path() const noexcept { return folder; }

private:
    std::string folder;
};

// The temporary folder the test program was started with, for files meant to outlive it.
const std::string& outerTemporaryFolder();
} // namespace solvane::test
