/*
 * Turns a drift seed, a channel and an amount into three small deviations. Seed and channel are
 * hashed into one 64-bit base, a different salt is added for each draw, and each result is mapped
 * to -1..1 and scaled by the clamped amount. The same inputs always give the same draws, and an
 * amount of 0 gives the neutral values.
 */
#include "Drift.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr std::uint64_t seedStep = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t channelStep = 0xBF58476D1CE4E5B9ull;
constexpr std::uint64_t gainSalt = 0x2545F4914F6CDD1Dull;
constexpr std::uint64_t biasSalt = 0xBA163E4C629DEF08ull;
constexpr std::uint64_t trimSalt = 0x4EE6880775CF00F3ull;

constexpr double maxGainDeviation = 0.12;
constexpr double maxBiasDeviation = 0.02;
constexpr double maxTrimDb = 0.25;

// SplitMix64's output function: every input bit affects every output bit.
std::uint64_t mix (std::uint64_t z) noexcept
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A value in -1 .. 1 from the top 53 bits.
double uniform (std::uint64_t z) noexcept
{
    // Shifting keeps 53 bits, 0 .. 2^53-1; times 2^-52 gives 0 .. just under 2, so the result runs
    // from -1 to just under 1.
    return (double) (mix (z) >> 11) * 0x1.0p-52 - 1.0;
}
} // namespace

DriftDraws driftDraws (int seed, int channel, double amount) noexcept
{
    const auto d = std::clamp (amount, 0.0, 1.0);
    // Converting the seed through int64 first makes a negative seed wrap modulo 2^64 instead of
    // being undefined.
    const auto base = (std::uint64_t) (std::int64_t) seed * seedStep + (std::uint64_t) channel * channelStep;

    DriftDraws draws;
    draws.gainMul = 1.0 + uniform (base + gainSalt) * maxGainDeviation * d;
    draws.biasOffset = uniform (base + biasSalt) * maxBiasDeviation * d;
    // The draw is in dB: a draw of 1 at full drift gives 10^(0.25/20), about 1.029.
    draws.outTrim = std::pow (10.0, uniform (base + trimSalt) * maxTrimDb * d / 20.0);
    return draws;
}
