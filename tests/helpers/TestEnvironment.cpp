#include "TestEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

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

    if (::mkdtemp (pattern.data()) == nullptr)
        throw std::runtime_error ("cannot make a temporary HOME");

    folder = pattern;
    ::setenv ("HOME", folder.c_str(), 1);
    ::setenv ("XDG_CONFIG_HOME", (folder + "/.config").c_str(), 1);
    ::setenv ("XDG_DATA_HOME", (folder + "/.local/share").c_str(), 1);
    ::setenv ("XDG_CACHE_HOME", (folder + "/.cache").c_str(), 1);

    const auto temporary = folder + "/tmp";
    std::filesystem::create_directory (temporary);
    ::setenv ("TMPDIR", temporary.c_str(), 1);
}

TemporaryHome::~TemporaryHome()
{
    std::error_code ignored;
    std::filesystem::remove_all (folder, ignored);
}
} // namespace solvane::test
