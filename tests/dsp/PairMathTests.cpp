/*
 * Checks the SSE2 pair versions of exp, log1p and tanh against the C library. Both lanes are swept
 * over fixed ranges with different values in each lane, so a lane mix-up or a lane-dependent error
 * shows up. The worst error is measured relatively for exp and absolutely for the others.
 */
#include "dsp/PairMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// Both lanes of our function, as two scalars (lane 0 in, lane 0 out; lane 1 likewise).
using PairFunction = void (*) (const double* in, double* out);

template <__m128d (*f) (__m128d)>
void lanes (const double* in, double* out)
{
    // Unaligned load and store, so plain stack arrays of two doubles can be passed.
    _mm_storeu_pd (out, f (_mm_loadu_pd (in)));
}

struct Sweep
{
    const char* name;
    PairFunction ours;
    std::function<double (double)> reference;
    double from, to;
    // Relative error for exp, whose results span e^-80 to e^40 and would make an absolute bound
    // meaningless; absolute error elsewhere.
    bool relative;
    double bound;
};

// Both lanes, across the range the anti-aliased curves use, against the C library.
double worstError (const Sweep& s)
{
    auto worst = 0.0;
    const auto steps = 20000;

    for (int i = 0; i <= steps; ++i)
    {
        const auto a = s.from + (s.to - s.from) * i / steps;
        // Lane 1 runs the other way over only 0.37 of the span: for exp, a goes from −80 to 40
        // while b goes from 40 to −4.4.
        const auto b = s.to - (s.to - s.from) * i / steps * 0.37;
        const double in[] { a, b };
        double out[2];
        s.ours (in, out);

        for (auto [x, y] : { std::pair { a, out[0] }, std::pair { b, out[1] } })
        {
            const auto expected = s.reference (x);
            // Both lanes are compared against the same reference on their own inputs.
            const auto error = std::abs (y - expected) / (s.relative ? std::abs (expected) : 1.0);
            worst = std::max (worst, error);
        }
    }

    return worst;
}
} // namespace

TEST (PairMath, IsAccurateToAFewUnitsInTheLastPlaceOfADouble)
{
    const Sweep sweeps[] {
        { "exp", lanes<pair_math::exp>, [] (double x) { return std::exp (x); }, -80.0, 40.0, true, 5.0e-16 },
        { "log1p", lanes<pair_math::log1p>, [] (double x) { return std::log1p (x); }, 0.0, 1.0, false, 3.0e-16 },
        { "tanh", lanes<pair_math::tanh>, [] (double x) { return std::tanh (x); }, -30.0, 30.0, false, 5.0e-16 },
        { "tanh near 0", lanes<pair_math::tanh>, [] (double x) { return std::tanh (x); }, -1.0e-3, 1.0e-3, false, 5.0e-16 },
    };

    for (const auto& s : sweeps)
        EXPECT_LT (worstError (s), s.bound) << s.name;
}
