#pragma once

#include <emmintrin.h>

// exp, log1p and tanh on two doubles at once (SSE2), for the anti-aliased curves of both
// channels side by side. They are accurate to a few units in the last place of a double,
// as the anti-aliasing needs: it divides differences of the curves' antiderivatives by
// input steps down to 1e-5, which magnifies any error of the functions a hundred thousand
// times. A float-precision approximation would be heard; these are not.
namespace pair_math
{
inline __m128d splat (double v) noexcept
{
    return _mm_set1_pd (v);
}

inline __m128d abs (__m128d v) noexcept
{
    return _mm_andnot_pd (_mm_set1_pd (-0.0), v);
}

// mask ? a : b, lane by lane.
inline __m128d select (__m128d mask, __m128d a, __m128d b) noexcept
{
    return _mm_or_pd (_mm_and_pd (mask, a), _mm_andnot_pd (mask, b));
}

// exp (t) for -700 < t < 700, for n pairs at once: t = m ln 2 + r with |r| <= ln 2 / 2,
// exp (r) by its Taylor series to the 13th power (truncation below 1e-17), times 2^m built
// in the exponent bits. The pairs go through each step together, and the series runs as
// two half-length chains, so that the dependent multiply-adds overlap instead of waiting
// for each other.
template <int n>
inline void exp (const __m128d* t, __m128d* out) noexcept
{
    constexpr double log2e = 1.4426950408889634;
    constexpr double ln2High = 0.6931471803691238; // trailing zeros: m x ln2High is exact
    constexpr double ln2Low = 1.9082149292705877e-10;

    // exp (r) = E (r²) + r O (r²), the even and the odd powers as two shorter chains:
    // 1 / k! for the even k = 12 down to 0 and the odd k = 13 down to 1.
    constexpr double even[] { 1.0 / 479001600.0, 1.0 / 3628800.0, 1.0 / 40320.0, 1.0 / 720.0, 1.0 / 24.0, 0.5, 1.0 };
    constexpr double odd[] { 1.0 / 6227020800.0, 1.0 / 39916800.0, 1.0 / 362880.0, 1.0 / 5040.0, 1.0 / 120.0,
                             1.0 / 6.0, 1.0 };

    __m128i m[n];
    __m128d r[n], r2[n], e[n], o[n];

    for (int j = 0; j < n; ++j)
    {
        m[j] = _mm_cvtpd_epi32 (_mm_mul_pd (t[j], splat (log2e)));
        const auto md = _mm_cvtepi32_pd (m[j]);
        r[j] = _mm_sub_pd (_mm_sub_pd (t[j], _mm_mul_pd (md, splat (ln2High))), _mm_mul_pd (md, splat (ln2Low)));
        r2[j] = _mm_mul_pd (r[j], r[j]);
        e[j] = splat (even[0]);
        o[j] = splat (odd[0]);
    }

    for (int k = 1; k < 7; ++k)
    {
        for (int j = 0; j < n; ++j)
        {
            e[j] = _mm_add_pd (_mm_mul_pd (e[j], r2[j]), splat (even[k]));
            o[j] = _mm_add_pd (_mm_mul_pd (o[j], r2[j]), splat (odd[k]));
        }
    }

    for (int j = 0; j < n; ++j)
    {
        const auto p = _mm_add_pd (e[j], _mm_mul_pd (r[j], o[j]));
        const auto biased = _mm_add_epi32 (m[j], _mm_set1_epi32 (1023));
        const auto scale = _mm_castsi128_pd (_mm_slli_epi64 (_mm_unpacklo_epi32 (biased, _mm_setzero_si128()), 52));
        out[j] = _mm_mul_pd (p, scale);
    }
}

inline __m128d exp (__m128d t) noexcept
{
    __m128d out;
    exp<1> (&t, &out);
    return out;
}

// log1p (u) for 0 <= u <= 1, for n pairs at once, as 2 atanh (s): s = u / (2 + u), or,
// above sqrt 2 - 1, ln 2 + 2 atanh ((u - 1) / (u + 3)), so that |s| <= 0.1716 and ten
// terms of the series in s² reach double precision (the next adds less than 3e-17 of the
// result).
template <int n>
inline void log1p (const __m128d* u, __m128d* out) noexcept
{
    constexpr double ln2 = 0.69314718055994530942;

    // The series in w = s², as Pe (w²) + w Po (w²): 2 / (2k + 1) for the even k = 8 down
    // to 0 and the odd k = 9 down to 1.
    constexpr double even[] { 2.0 / 17.0, 2.0 / 13.0, 2.0 / 9.0, 2.0 / 5.0, 2.0 };
    constexpr double odd[] { 2.0 / 19.0, 2.0 / 15.0, 2.0 / 11.0, 2.0 / 7.0, 2.0 / 3.0 };

    __m128d upper[n], s[n], w[n], w2[n], e[n], o[n];

    for (int j = 0; j < n; ++j)
    {
        upper[j] = _mm_cmpgt_pd (u[j], splat (0.41421356237309503));
        const auto num = _mm_sub_pd (u[j], _mm_and_pd (upper[j], splat (1.0)));
        const auto den = _mm_add_pd (u[j], select (upper[j], splat (3.0), splat (2.0)));
        s[j] = _mm_div_pd (num, den);
        w[j] = _mm_mul_pd (s[j], s[j]);
        w2[j] = _mm_mul_pd (w[j], w[j]);
        e[j] = splat (even[0]);
        o[j] = splat (odd[0]);
    }

    for (int k = 1; k < 5; ++k)
    {
        for (int j = 0; j < n; ++j)
        {
            e[j] = _mm_add_pd (_mm_mul_pd (e[j], w2[j]), splat (even[k]));
            o[j] = _mm_add_pd (_mm_mul_pd (o[j], w2[j]), splat (odd[k]));
        }
    }

    for (int j = 0; j < n; ++j)
    {
        const auto p = _mm_add_pd (e[j], _mm_mul_pd (w[j], o[j]));
        out[j] = _mm_add_pd (_mm_and_pd (upper[j], splat (ln2)), _mm_mul_pd (s[j], p));
    }
}

inline __m128d log1p (__m128d u) noexcept
{
    __m128d out;
    log1p<1> (&u, &out);
    return out;
}

// tanh (z) = 1 - 2 / (exp (2z) + 1), absolute error a few 1e-16 everywhere; n pairs at once.
template <int n>
inline void tanh (const __m128d* z, __m128d* out) noexcept
{
    __m128d twice[n], e[n];

    for (int j = 0; j < n; ++j)
    {
        const auto limited = _mm_min_pd (_mm_max_pd (z[j], splat (-20.0)), splat (20.0));
        twice[j] = _mm_add_pd (limited, limited);
    }

    exp<n> (twice, e);

    for (int j = 0; j < n; ++j)
        out[j] = _mm_sub_pd (splat (1.0), _mm_div_pd (splat (2.0), _mm_add_pd (e[j], splat (1.0))));
}

inline __m128d tanh (__m128d z) noexcept
{
    __m128d out;
    tanh<1> (&z, &out);
    return out;
}
} // namespace pair_math
