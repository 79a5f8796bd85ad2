/*
 * Keeps, in a ring of four, the distinct positive sizes the host has seen the view at, and the
 * size the view last asked for with the time it was asked or settled. isEcho rejects a size from
 * that ring only while the request is under a second old and differs from the size asked for.
 */
#include "HostSizeEchoes.h"

#include "HostQuirks.h"

#include <algorithm>

namespace solvane::vst3
{
void HostSizeEchoes::noteSeen (const Steinberg::ViewRect& size)
{
    const std::lock_guard<std::mutex> held (lock);
    rememberLocked (sizeOf (size));
}

void HostSizeEchoes::noteAsked (const Steinberg::ViewRect& size)
{
    const std::lock_guard<std::mutex> held (lock);

    // What the view had until now is what the host's window may still echo.
    asked = sizeOf (size);
    askedAt = Clock::now();
}

void HostSizeEchoes::noteSettled()
{
    const std::lock_guard<std::mutex> held (lock);

    if (asked.has_value())
        askedAt = Clock::now();
}

bool HostSizeEchoes::isEcho (const Steinberg::ViewRect& size)
{
    const std::lock_guard<std::mutex> held (lock);
    const auto given = sizeOf (size);

    // An expired request is dropped, so later calls answer false until the next noteAsked.
    if (! asked.has_value() || Clock::now() - askedAt > hostQuirks::windowEchoTime)
    {
        asked.reset();
        return false;
    }

    if (given == *asked)
        return false;

    return std::find (seen.begin(), seen.end(), given) != seen.end();
}

void HostSizeEchoes::rememberLocked (Size size)
{
    if (size.first <= 0 || size.second <= 0 || std::find (seen.begin(), seen.end(), size) != seen.end())
        return;

    seen[nextSeen] = size;
    // Wraps at four, so the fifth distinct size overwrites the oldest.
    nextSeen = (nextSeen + 1) % seen.size();
}
} // namespace solvane::vst3
