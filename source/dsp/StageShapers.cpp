/*
 * Builds the biased tanh curves and evaluates them three ways: plainly, as the antiderivative, and
 * averaged between consecutive inputs. makeShaper must run first, since every evaluator relies on
 * its derived tb and norm.
 */
#include "StageShapers.h"

#include "FastTanh.h"

#include <cmath>

namespace
{
constexpr double ln2 = 0.69314718055994530942;
} // namespace

Shaper makeShaper (double k, double b) noexcept
{
    Shaper s;
    s.k = k;
    s.b = b;
    s.tb = std::tanh (b);
    // Sets the slope at 0, k (1 - tb²) norm, to exactly 1; with k = 0.1 and b = 0, norm is 10.
    s.norm = 1.0 / ((1.0 - s.tb * s.tb) * k);

    s.kf = (float) k;
    s.bf = (float) b;
    s.tbf = fastTanh (s.bf);
    s.normf = (float) s.norm;
    return s;
}

double shapePlain (const Shaper& s, double x) noexcept
{
    return (std::tanh (s.k * x + s.b) - s.tb) * s.norm;
}

double shapeIntegral (const Shaper& s, double x) noexcept
{
    // ln cosh a = |a| + log1p (exp (-2 |a|)) - ln 2 stays finite for any a.
    const auto a = std::abs (s.k * x + s.b);
    // The last term integrates the constant -tb norm, so S stays the derivative.
    return s.norm * (a + std::log1p (std::exp (-2.0 * a)) - ln2) / s.k - s.norm * s.tb * x;
}

double shapeAntialiased (const Shaper& s, AdaaState& state, double x) noexcept
{
    const auto integral = shapeIntegral (s, x);
    double result;

    // A fresh state has no previous point to average from, so it returns the plain curve.
    if (! state.valid)
    {
        result = shapePlain (s, x);
    }
    else
    {
        const auto step = x - state.previousInput;

        if (std::abs (step) < antialiasingMinimumStep)
            result = (std::tanh (s.k * (x + state.previousInput) * 0.5 + s.b) - s.tb) * s.norm;
        else
            result = (integral - state.previousIntegral) / step;
    }

    // Updated on every path, so the next call averages from this input.
    state.previousInput = x;
    state.previousIntegral = integral;
    state.valid = true;
    return result;
}
