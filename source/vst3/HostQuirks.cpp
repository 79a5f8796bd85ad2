/*
 * Tells whether the host is Carla: first by the name the host context reports, then, on Linux
 * only, by looking for Carla's program or libraries in this process.
 */
#include "HostQuirks.h"

#if defined(__linux__)
 #include <link.h>
 #include <unistd.h>
#endif

#include <algorithm>
#include <cstring>
#include <iterator>

namespace solvane::vst3::hostQuirks
{
namespace
{
bool isCarlasFile (const char* path)
{
    if (path == nullptr)
        return false;

    const auto* slash = std::strrchr (path, '/');
    const auto* name = slash != nullptr ? slash + 1 : path;
    // Only the file name after the last slash is compared, so a library at any path matches; 9 and
    // 6 are the lengths of the two prefixes.
    return std::strncmp (name, "libcarla_", 9) == 0 || std::strncmp (name, "carla-", 6) == 0;
}
} // namespace

bool carlaRunsInThisProcess()
{
#if defined(__linux__)
    char program[4096] {};

    // readlink writes no terminator; the zeroed buffer, read one byte short of full, keeps the
    // path terminated.
    if (const auto length = readlink ("/proc/self/exe", program, sizeof (program) - 1); length > 0 && isCarlasFile (program))
        return true;

    // A nonzero return from the callback stops the walk and becomes dl_iterate_phdr's result.
    return dl_iterate_phdr ([] (dl_phdr_info* info, size_t, void*) { return isCarlasFile (info->dlpi_name) ? 1 : 0; },
                            nullptr)
           != 0;
#else
    return false;
#endif
}

bool printsUnitAfterValueText (Steinberg::FUnknown* hostContext)
{
    Steinberg::FUnknownPtr<Steinberg::Vst::IHostApplication> host (hostContext);
    Steinberg::Vst::String128 name {};
    constexpr Steinberg::char16 carla[] = u"Carla";

    if (host != nullptr && host->getName (name) == Steinberg::kResultOk && std::equal (std::begin (carla), std::end (carla) - 1, name))
        return true;

    return carlaRunsInThisProcess();
}
} // namespace solvane::vst3::hostQuirks
