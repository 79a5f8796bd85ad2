/*
 * Designs biquad and first-order filter coefficients from a sample rate, a frequency, a gain in dB
 * and a Q. Every designer first clamps the frequency with limitFrequency, then builds six raw
 * coefficients and passes them through normalised. Boost and cut designers return a default
 * BiquadCoeffs at exactly 0 dB without further arithmetic.
 */
#include "FilterDesigners.h"

#include <algorithm>
#include <cmath>

namespace filters
{
namespace
{
constexpr double pi = 3.14159265358979323846;

// Divides everything by a0 and drops it, so the result holds b0, b1, b2, a1, a2 scaled to a
// leading denominator term of 1.
BiquadCoeffs normalised (double b0, double b1, double b2, double a0, double a1, double a2) noexcept
{
    return { (float) (b0 / a0), (float) (b1 / a0), (float) (b2 / a0), (float) (a1 / a0), (float) (a2 / a0) };
}
} // namespace

double limitFrequency (double sampleRate, double frequency) noexcept
{
    // Keeps w = 2 pi f / fs between a few hertz and just below Nyquist, so tan and sin stay
    // finite; at 48 kHz the ceiling is 23520 Hz.
    return std::min (std::max (frequency, 5.0), 0.49 * sampleRate);
}

BiquadCoeffs peakCoeffs (double sampleRate, double frequency, double gainDb, double q) noexcept
{
    const auto f = limitFrequency (sampleRate, frequency);

    if (gainDb == 0.0)
        return {};

    // Amplitude root of the gain: +6 dB gives a of about 1.413, and a squared of about 1.995 is
    // the full linear boost.
    const auto a = std::pow (10.0, gainDb / 40.0);
    const auto w = 2.0 * pi * f / sampleRate;
    const auto alpha = std::sin (w) / (2.0 * q);
    const auto cosW = std::cos (w);

    return normalised (1.0 + alpha * a, -2.0 * cosW, 1.0 - alpha * a,
                       1.0 + alpha / a, -2.0 * cosW, 1.0 - alpha / a);
}

BiquadCoeffs highShelfCoeffs (double sampleRate, double frequency, double gainDb, double q) noexcept
{
    const auto f = limitFrequency (sampleRate, frequency);

    if (gainDb == 0.0)
        return {};

    const auto a = std::pow (10.0, gainDb / 40.0);
    const auto w = 2.0 * pi * f / sampleRate;
    const auto c = std::cos (w);
    const auto beta = 2.0 * std::sqrt (a) * std::sin (w) / (2.0 * q);

    return normalised (a * ((a + 1.0) + (a - 1.0) * c + beta),
                       -2.0 * a * ((a - 1.0) + (a + 1.0) * c),
                       a * ((a + 1.0) + (a - 1.0) * c - beta),
                       (a + 1.0) - (a - 1.0) * c + beta,
                       2.0 * ((a - 1.0) - (a + 1.0) * c),
                       (a + 1.0) - (a - 1.0) * c - beta);
}

BiquadCoeffs lowShelfCoeffs (double sampleRate, double frequency, double gainDb) noexcept
{
    const auto f = limitFrequency (sampleRate, frequency);

    if (gainDb == 0.0)
        return {};

    const auto a = std::pow (10.0, gainDb / 40.0);
    const auto w = 2.0 * pi * f / sampleRate;
    const auto c = std::cos (w);
    // The fixed 1.4142 stands where highShelfCoeffs has 2 q, so this shelf behaves like one with q
    // of about 0.7071.
    const auto beta = 2.0 * std::sqrt (a) * std::sin (w) / 1.4142;

    return normalised (a * ((a + 1.0) - (a - 1.0) * c + beta),
                       2.0 * a * ((a - 1.0) - (a + 1.0) * c),
                       a * ((a + 1.0) - (a - 1.0) * c - beta),
                       (a + 1.0) + (a - 1.0) * c + beta,
                       -2.0 * ((a - 1.0) + (a + 1.0) * c),
                       (a + 1.0) + (a - 1.0) * c - beta);
}

BiquadCoeffs highPassCoeffs (double sampleRate, double frequency, double q) noexcept
{
    const auto f = limitFrequency (sampleRate, frequency);
    const auto w = 2.0 * pi * f / sampleRate;
    const auto c = std::cos (w);
    const auto alpha = std::sin (w) / (2.0 * q);

    return normalised ((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0,
                       1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

BiquadCoeffs highPass1Coeffs (double sampleRate, double frequency) noexcept
{
    const auto f = limitFrequency (sampleRate, frequency);
    const auto k = std::tan (pi * f / sampleRate);

    // At f = fs / 4, k is 1, giving b0 = 0.5, b1 = -0.5 and a1 = 0.
    return normalised (1.0, -1.0, 0.0, k + 1.0, k - 1.0, 0.0);
}

BiquadCoeffs tilt1Coeffs (double sampleRate, double frequency, double gainDb) noexcept
{
    const auto f = limitFrequency (sampleRate, frequency);

    if (gainDb == 0.0)
        return {};

    const auto g = std::pow (10.0, gainDb / 20.0);
    const auto k = 1.0 / std::tan (pi * f / sampleRate);

    // At DC the response is 1 / g and at Nyquist it is g, so +6 dB lowers the lows by 6 dB and
    // raises the highs by 6 dB.
    return normalised (k * g + 1.0, 1.0 - k * g, 0.0, k + g, g - k, 0.0);
}
} // namespace filters
