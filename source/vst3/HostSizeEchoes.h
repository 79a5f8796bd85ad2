#pragma once

#include "Vst3Sdk.h"

#include <array>
#include <chrono>
#include <mutex>
#include <optional>

namespace solvane::vst3
{
// Tells a size the host hands a view from its own window's past apart from a size it means.
// Carla answers a view's request for a new size by resizing its own window only, and for a
// moment after hands the view sizes its window had before, at moments of its own: taken, they
// undid the request (a window reopened at a stored scale came up at 100 %).
//
// A size is such an echo while the view's request is not a second old (counted from when the
// view got the size, by the host or by the follow-up), when it is one the view had before the
// request, and not the one asked for. The host's UI thread and JUCE's message thread both call.
class HostSizeEchoes
{
public:
    // A size the host has seen the view at: answered by getSize, or given by onSize.
    void noteSeen (const Steinberg::ViewRect& size);

    // The view asks the host for `size`.
    void noteAsked (const Steinberg::ViewRect& size);

    // The view has the size it asked for.
    void noteSettled();

    bool isEcho (const Steinberg::ViewRect& size);

private:
    using Size = std::pair<Steinberg::int32, Steinberg::int32>;
    using Clock = std::chrono::steady_clock;

    static Size sizeOf (const Steinberg::ViewRect& rect) noexcept { return { rect.getWidth(), rect.getHeight() }; }
    void rememberLocked (Size size);

    std::mutex lock;
    std::array<Size, 4> seen {};
    size_t nextSeen = 0;
    std::optional<Size> asked;
    Clock::time_point askedAt {};
};
} // namespace solvane::vst3
