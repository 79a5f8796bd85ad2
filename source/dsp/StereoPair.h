#pragma once

#include "Biquad.h"

#include <array>

#include <emmintrin.h>

// Both channels of a stereo sample side by side in one SSE register (left in lane 0, right
// in lane 1). Every operation is the same IEEE arithmetic, in the same order, as the
// per-channel code it replaces, so a pair gives bit for bit the same samples at about half
// the cost: the engine's recursions cannot run across time, but they can run across channels.
namespace stereo_pair
{
inline __m128 pair (float left, float right) noexcept
{
    return _mm_setr_ps (left, right, 0.0f, 0.0f);
}

inline float leftOf (__m128 v) noexcept
{
    return _mm_cvtss_f32 (v);
}

inline float rightOf (__m128 v) noexcept
{
    return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1)));
}

// One biquad section on both channels; it works on copies of the states, which store()
// hands back. Nothing is set before load(), so a chain of them costs nothing to make.
struct Section
{
    __m128 b0, b1, b2, a1, a2, s1, s2;
    BiquadState* left;
    BiquadState* right;

    void load (const BiquadCoeffs& c, BiquadState& l, BiquadState& r) noexcept
    {
        b0 = _mm_set1_ps (c.b0);
        b1 = _mm_set1_ps (c.b1);
        b2 = _mm_set1_ps (c.b2);
        a1 = _mm_set1_ps (c.a1);
        a2 = _mm_set1_ps (c.a2);
        s1 = pair (l.s1, r.s1);
        s2 = pair (l.s2, r.s2);
        left = &l;
        right = &r;
    }

    __m128 process (__m128 x) noexcept
    {
        const auto y = _mm_add_ps (_mm_mul_ps (b0, x), s1);
        s1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (b1, x), _mm_mul_ps (a1, y)), s2);
        s2 = _mm_sub_ps (_mm_mul_ps (b2, x), _mm_mul_ps (a2, y));
        return y;
    }

    void store() const noexcept
    {
        *left = { leftOf (s1), leftOf (s2) };
        *right = { rightOf (s1), rightOf (s2) };
    }
};

// Sections run one after the other; built per block from the sections that are in use.
struct Chain
{
    static constexpr int capacity = 8;
    std::array<Section, capacity> sections;
    int count = 0;

    void add (const BiquadCoeffs& c, BiquadState& l, BiquadState& r) noexcept
    {
        sections[(size_t) count++].load (c, l, r);
    }

    void add (StereoBiquad& s) noexcept { add (s.coeffs, s.left, s.right); }

    __m128 process (__m128 v) noexcept
    {
        for (int k = 0; k < count; ++k)
            v = sections[(size_t) k].process (v);

        return v;
    }

    void store() const noexcept
    {
        for (int k = 0; k < count; ++k)
            sections[(size_t) k].store();
    }
};

// Two one-pole power smoothers side by side in double precision: ((1 - c) x power) x scale
// + c x previous per lane, the order of engine_math::smoothPower.
struct PowerPair
{
    __m128d value;
    __m128d keep;
    __m128d take;

    PowerPair (double first, double second, double coeff) noexcept
        : value (_mm_setr_pd (first, second)), keep (_mm_set1_pd (coeff)), take (_mm_set1_pd (1.0 - coeff))
    {
    }

    void add (__m128d power, __m128d scale) noexcept
    {
        value = _mm_add_pd (_mm_mul_pd (_mm_mul_pd (take, power), scale), _mm_mul_pd (keep, value));
    }

    double first() const noexcept { return _mm_cvtsd_f64 (value); }
    double second() const noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (value, value)); }
};

// (double) left² + (double) right² of a pair, in lane 0 of the result.
inline __m128d sumOfSquares (__m128 v) noexcept
{
    const auto d = _mm_cvtps_pd (v);
    const auto sq = _mm_mul_pd (d, d);
    return _mm_add_sd (sq, _mm_unpackhi_pd (sq, sq));
}
} // namespace stereo_pair
