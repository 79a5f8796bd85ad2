#pragma once

#include <string>

namespace solvane::test
{
// Points HOME and the XDG folders at a fresh temporary folder for the life of the object
// and removes it afterwards.
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();

    const std::string& path() const noexcept { return folder; }

private:
    std::string folder;
};
} // namespace solvane::test
