#pragma once

#include <cmath>

// The output's safety clipper: the identity up to 0.7728 (about -2.24 dBFS), then a tanh
// knee that is continuous in value and slope there and approaches 0.96605 (about -0.3 dBFS)
// without reaching it, so the output never hits full scale.
namespace soft_clipper
{
constexpr float threshold = 0.7728f;
constexpr float knee = 0.19325f;

inline float process (float v) noexcept
{
    const auto magnitude = std::abs (v);

    if (! (magnitude > threshold))
        return v;

    return std::copysign (threshold + knee * std::tanh ((magnitude - threshold) / knee), v);
}
} // namespace soft_clipper
