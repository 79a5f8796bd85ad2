#pragma once

#include <cmath>
#include <limits>

// Small pieces of arithmetic that several parts of the engine share.
namespace engine_math
{
inline float decibelsToGain (float db) noexcept
{
    return std::pow (10.0f, db / 20.0f);
}

// The calibration level as a linear gain: the meters' 0 dB and the stage models' unit level.
inline double levelReference (float calDbfs) noexcept
{
    return std::pow (10.0, (double) calDbfs / 20.0);
}

// The last result of a costly conversion (a power, a logarithm), worked out again only for
// a new input: most blocks hand the engine the same settings as the one before.
template <typename Result>
struct Converted
{
    float input = std::numeric_limits<float>::quiet_NaN(); // never equal: the first call converts
    Result output {};

    template <typename Convert>
    Result operator() (float x, Convert&& convert) noexcept
    {
        if (! (x == input))
        {
            input = x;
            output = convert (x);
        }

        return output;
    }
};

// One step of a one-pole smoother over the mean power of a stereo pair.
inline double smoothPower (double previous, float left, float right, double coeff) noexcept
{
    return (1.0 - coeff) * ((double) left * left + (double) right * right) * 0.5 + coeff * previous;
}
} // namespace engine_math
