#pragma once

#include <algorithm>
#include <cmath>

namespace tarn::compat
{
// JUCE 8's approximatelyEqual with its default tolerances (absolute: the smallest normal
// float; relative: one float epsilon of the larger magnitude); exact when either value is
// not finite. JUCE 7's version scales by the larger signed value, so two negative values
// only compare equal when they are all but identical.
inline bool approximatelyEqual (float a, float b) noexcept
{
    if (! std::isfinite (a) || ! std::isfinite (b))
        return a == b;

    const auto difference = std::abs (a - b);
    return difference <= 1.1754944e-38f || difference <= 1.1920929e-7f * std::max (std::abs (a), std::abs (b));
}
} // namespace tarn::compat
