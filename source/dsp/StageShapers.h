#pragma once

#include <array>

// One saturating curve S(x) = (tanh (k x + b) - tanh b) * norm. S(0) = 0 and its slope at 0
// is exactly 1, so small signals pass at unity gain; the bias only decides how the curve
// bends (asymmetry, even harmonics). The double values serve the anti-aliased path, the
// float copies the oversampled block path.
struct Shaper
{
    double k = 0.1;
    double b = 0.0;
    double tb = 0.0;
    double norm = 10.0;

    float kf = 0.1f;
    float bf = 0.0f;
    float tbf = 0.0f; // tanh b through fastTanh, so the block path gives exactly 0 at rest
    float normf = 10.0f;
};

// Memory of the first-order antiderivative evaluation of one curve on one channel.
struct AdaaState
{
    double previousInput = 0.0;
    double previousIntegral = 0.0;
    bool valid = false;
};

Shaper makeShaper (double k, double b) noexcept;

// The curve itself, in double precision.
double shapePlain (const Shaper& s, double x) noexcept;

// The curve's antiderivative F, with F' = S.
double shapeIntegral (const Shaper& s, double x) noexcept;

// The curve averaged over the segment from the previous input to x (first-order
// antiderivative anti-aliasing); the state then moves on to x.
double shapeAntialiased (const Shaper& s, AdaaState& state, double x) noexcept;

// Below this step the anti-aliased shapers' difference quotient loses its precision; the
// curve at the midpoint is the same average to second order.
constexpr double antialiasingMinimumStep = 1e-5;

// The model constants, indexed by character I, II, III.
namespace stage_constants
{
constexpr std::array<double, 3> tubeDrive { 0.104, 0.16, 0.12 };
constexpr std::array<double, 3> tubeBias { 0.054, 0.02, 0.1 };
constexpr std::array<double, 3> ironLfHz { 40.0, 60.0, 30.0 };
constexpr std::array<double, 3> ironLfDrive { 0.6, 1.2, 1.8 };
constexpr std::array<double, 3> hotSecondDrive { 0.0, 0.5, 1.0 };
constexpr std::array<double, 3> hotSecondBias { 0.0, 0.2, 0.3 };

constexpr double ironDrive = 0.155;
constexpr double hotDrive = 0.27;
constexpr double hotBias = 0.044;
} // namespace stage_constants
