#pragma once

#include "Biquad.h"

// Coefficient designers for every linear section of the engine and the stage models.
// The arithmetic runs in double precision; each designer first limits the frequency to
// 5 Hz .. 0.49 x fs so that a setting near or above Nyquist stays stable.
namespace filters
{
double limitFrequency (double sampleRate, double frequency) noexcept;

BiquadCoeffs peakCoeffs (double sampleRate, double frequency, double gainDb, double q) noexcept;
BiquadCoeffs highShelfCoeffs (double sampleRate, double frequency, double gainDb, double q) noexcept;
BiquadCoeffs lowShelfCoeffs (double sampleRate, double frequency, double gainDb) noexcept;
BiquadCoeffs highPassCoeffs (double sampleRate, double frequency, double q) noexcept;
BiquadCoeffs highPass1Coeffs (double sampleRate, double frequency) noexcept;

// A first-order tilt pivoting at the frequency: 1/G at DC, 1 at the pivot, G at Nyquist
// (G is the full gain); the section with the negated gain is its exact inverse.
BiquadCoeffs tilt1Coeffs (double sampleRate, double frequency, double gainDb) noexcept;
} // namespace filters
