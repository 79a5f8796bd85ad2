#include "FastTanh.h"
#include "SimdDispatch.h"

#include <emmintrin.h>

namespace
{
// Past |x| = 10 tanh is 1 within float precision; the limit also keeps exp(2x) finite.
constexpr float inputLimit = 10.0f;

// Below this |2x| the series of exp(2x) - 1 is used directly, which avoids the
// cancellation of subtracting 1 from a value close to 1.
constexpr float seriesLimit = 0.5f;

// ln 2 split into a part that multiplies small integers exactly and the rest.
constexpr float ln2High = 0.693145751953125f;
constexpr float ln2Low = 1.428606765330187e-6f;
constexpr float log2e = 1.4426950408889634f;

// Taylor coefficients 1 / n! for n = 1 .. 8.
constexpr float c1 = 1.0f;
constexpr float c2 = 1.0f / 2.0f;
constexpr float c3 = 1.0f / 6.0f;
constexpr float c4 = 1.0f / 24.0f;
constexpr float c5 = 1.0f / 120.0f;
constexpr float c6 = 1.0f / 720.0f;
constexpr float c7 = 1.0f / 5040.0f;
constexpr float c8 = 1.0f / 40320.0f;

// (exp (t) - 1) / t's series times t, i.e. exp (t) - 1 without its constant term.
inline __m128 expMinusOneSeries (__m128 t) noexcept
{
    auto p = _mm_set1_ps (c8);
    p = _mm_add_ps (_mm_mul_ps (p, t), _mm_set1_ps (c7));
    p = _mm_add_ps (_mm_mul_ps (p, t), _mm_set1_ps (c6));
    p = _mm_add_ps (_mm_mul_ps (p, t), _mm_set1_ps (c5));
    p = _mm_add_ps (_mm_mul_ps (p, t), _mm_set1_ps (c4));
    p = _mm_add_ps (_mm_mul_ps (p, t), _mm_set1_ps (c3));
    p = _mm_add_ps (_mm_mul_ps (p, t), _mm_set1_ps (c2));
    p = _mm_add_ps (_mm_mul_ps (p, t), _mm_set1_ps (c1));
    return _mm_mul_ps (p, t);
}

inline __m128 tanh4 (__m128 x) noexcept
{
    x = _mm_min_ps (_mm_max_ps (x, _mm_set1_ps (-inputLimit)), _mm_set1_ps (inputLimit));
    const auto t = _mm_add_ps (x, x);

    const auto small = expMinusOneSeries (t);

    // exp (t) = 2^n exp (r) with |r| <= ln 2 / 2.
    const auto n = _mm_cvtps_epi32 (_mm_mul_ps (t, _mm_set1_ps (log2e)));
    const auto nf = _mm_cvtepi32_ps (n);
    auto r = _mm_sub_ps (t, _mm_mul_ps (nf, _mm_set1_ps (ln2High)));
    r = _mm_sub_ps (r, _mm_mul_ps (nf, _mm_set1_ps (ln2Low)));
    const auto expR = _mm_add_ps (expMinusOneSeries (r), _mm_set1_ps (1.0f));
    const auto scale = _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (n, _mm_set1_epi32 (127)), 23));
    const auto large = _mm_sub_ps (_mm_mul_ps (expR, scale), _mm_set1_ps (1.0f));

    const auto magnitude = _mm_andnot_ps (_mm_set1_ps (-0.0f), t);
    const auto useSmall = _mm_cmplt_ps (magnitude, _mm_set1_ps (seriesLimit));
    const auto e = _mm_or_ps (_mm_and_ps (useSmall, small), _mm_andnot_ps (useSmall, large));

    return _mm_div_ps (e, _mm_add_ps (e, _mm_set1_ps (2.0f)));
}
} // namespace

SOLVANE_ALSO_FOR_AVX void tanhBlock (const float* in, float* out, int count) noexcept
{
    auto i = 0;

    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps (out + i, tanh4 (_mm_loadu_ps (in + i)));

    if (i < count)
    {
        // The tail goes through the same four-wide arithmetic, so a split block matches a whole one.
        alignas (16) float lanes[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
        const auto rest = count - i;

        for (auto k = 0; k < rest; ++k)
            lanes[k] = in[i + k];

        _mm_store_ps (lanes, tanh4 (_mm_load_ps (lanes)));

        for (auto k = 0; k < rest; ++k)
            out[i + k] = lanes[k];
    }
}

float fastTanh (float x) noexcept
{
    return _mm_cvtss_f32 (tanh4 (_mm_set1_ps (x)));
}
