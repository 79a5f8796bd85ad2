#include "SaturatorStage.h"

#include "PairMath.h"
#include "StereoPair.h"

#include <algorithm>
#include <type_traits>

// The anti-aliased path with both channels side by side, in double precision as the
// per-sample path: the same model as processSample(). Only the envelope, the
// low-frequency state and the voicing are recursions; the curves' antiderivatives of one
// sample do not depend on the sample before, so they overlap with those recursions.

namespace
{
using namespace pair_math;

// Lane-wise copies of one curve of both channels.
struct CurvePair
{
    __m128d k, b, tb, norm, normOverK, normTb;

    CurvePair (const Shaper& left, const Shaper& right) noexcept
        : k (_mm_setr_pd (left.k, right.k)),
          b (_mm_setr_pd (left.b, right.b)),
          tb (_mm_setr_pd (left.tb, right.tb)),
          norm (_mm_setr_pd (left.norm, right.norm)),
          normOverK (_mm_setr_pd (left.norm / left.k, right.norm / right.k)),
          normTb (_mm_setr_pd (left.norm * left.tb, right.norm * right.tb))
    {
    }

    __m128d plain (__m128d x) const noexcept
    {
        return _mm_mul_pd (_mm_sub_pd (pair_math::tanh (_mm_add_pd (_mm_mul_pd (k, x), b)), tb), norm);
    }

    // The antiderivative, with ln cosh a = |a| + log1p (exp (-2 |a|)) - ln 2.
    __m128d integral (__m128d x) const noexcept
    {
        constexpr double ln2 = 0.69314718055994530942;
        const auto a = pair_math::abs (_mm_add_pd (_mm_mul_pd (k, x), b));
        const auto e = pair_math::exp (_mm_max_pd (_mm_mul_pd (a, splat (-2.0)), splat (-80.0)));
        const auto lnCosh = _mm_sub_pd (_mm_add_pd (a, pair_math::log1p (e)), splat (ln2));
        return _mm_sub_pd (_mm_mul_pd (normOverK, lnCosh), _mm_mul_pd (normTb, x));
    }
};

// Below this step the difference quotient loses its precision; the curve at the midpoint
// is the same average to second order (as shapeAntialiased).
constexpr double minimumStep = 1e-5;

// The anti-aliasing memories of one curve on both channels.
struct AdaaPair
{
    AdaaState& left;
    AdaaState& right;
    __m128d previous, previousIntegral, invalid;
    bool anyInvalid;

    AdaaPair (AdaaState& l, AdaaState& r) noexcept
        : left (l), right (r),
          previous (_mm_setr_pd (l.previousInput, r.previousInput)),
          previousIntegral (_mm_setr_pd (l.previousIntegral, r.previousIntegral)),
          invalid (_mm_castsi128_pd (_mm_setr_epi32 (l.valid ? 0 : -1, l.valid ? 0 : -1, r.valid ? 0 : -1, r.valid ? 0 : -1))),
          anyInvalid (! l.valid || ! r.valid)
    {
    }

    // The difference quotient of the antiderivative, or the curve at the midpoint for
    // tiny steps, or the plain curve on a channel whose memory is not valid yet.
    __m128d step (const CurvePair& curve, __m128d input) noexcept
    {
        const auto integral = curve.integral (input);
        const auto change = _mm_sub_pd (input, previous);
        const auto tiny = _mm_cmplt_pd (pair_math::abs (change), splat (minimumStep));
        auto y = _mm_div_pd (_mm_sub_pd (integral, previousIntegral), select (tiny, splat (1.0), change));

        if (_mm_movemask_pd (tiny) != 0)
        {
            const auto middle = _mm_add_pd (_mm_mul_pd (_mm_mul_pd (curve.k, _mm_add_pd (input, previous)), splat (0.5)), curve.b);
            y = select (tiny, _mm_mul_pd (_mm_sub_pd (pair_math::tanh (middle), curve.tb), curve.norm), y);
        }

        if (anyInvalid)
        {
            y = select (invalid, curve.plain (input), y);
            anyInvalid = false;
        }

        previous = input;
        previousIntegral = integral;
        return y;
    }

    void store() const noexcept
    {
        left = { _mm_cvtsd_f64 (previous), _mm_cvtsd_f64 (previousIntegral), true };
        right = { _mm_cvtsd_f64 (_mm_unpackhi_pd (previous, previous)),
                  _mm_cvtsd_f64 (_mm_unpackhi_pd (previousIntegral, previousIntegral)), true };
    }
};

inline double laneOf (__m128d v, int index) noexcept
{
    return index == 0 ? _mm_cvtsd_f64 (v) : _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v));
}
} // namespace

void SaturatorStage::processPair (float* left, float* right, int count) noexcept
{
    count = std::min (count, maxBlock);

    if (count <= 0)
        return;

    auto& l = channels[0];
    auto& r = channels[1];
    const auto level = splat (settings.levelRef);
    const auto toUnit = splat (1.0 / settings.levelRef);
    const auto trim = _mm_setr_pd ((double) l.outTrim, (double) r.outTrim);
    const CurvePair first (l.shaper1, r.shaper1);
    const CurvePair second (l.shaper2, r.shaper2);
    AdaaPair firstMemory (l.adaa1, r.adaa1);
    AdaaPair secondMemory (l.adaa2, r.adaa2);
    auto pipeline = voicingPipeline();

    // Statistics: channel 0, every fourth sample, of the curve without anti-aliasing.
    const auto firstCounted = (3 - statCounter) & 3;
    statCounter = (statCounter + count) & 3;

    auto count4 = [this] (double plain, double x)
    {
        sumYY += plain * plain;
        sumXY += plain * x;
        sumXX += x * x;
    };

    // One loop does everything for a sample: the curves of one sample do not wait for the
    // voicing of the one before, so the processor works on both at once.
    auto run = [&] (auto kindTag)
    {
        constexpr int kind = decltype (kindTag)::value;

        // TUBE: the envelope in double from the float memory (its product with the memory is
        // a float product), the sag in float, as processSample.
        auto envelope = stereo_pair::pair (l.envelope, r.envelope);
        const auto envHold = _mm_set1_ps (envCoeff);
        const auto envFollow = splat (1.0 - (double) envCoeff);

        // IRON: the low-frequency state, a float memory fed in double, as processSample.
        auto lfState = stereo_pair::pair (l.lfState, r.lfState);
        const auto lfHold = _mm_set1_ps (lfCoeff);
        const auto lfFollow = splat (1.0 - (double) lfCoeff);
        const auto lfDrive = _mm_setr_pd (l.lfDrive, r.lfDrive);
        const auto twoCurves = l.hasSecond; // both channels or neither: it depends on the character

        for (int i = 0; i < count; ++i)
        {
            const auto xn = _mm_mul_pd (_mm_cvtps_pd (stereo_pair::pair (left[i], right[i])), toUnit);
            const auto counted = ((i - firstCounted) & 3) == 0 && i >= firstCounted;
            __m128d y;

            if constexpr (kind == tube)
            {
                const auto magnitude = pair_math::abs (xn);
                const auto followed = _mm_add_pd (_mm_mul_pd (envFollow, magnitude), _mm_cvtps_pd (_mm_mul_ps (envHold, envelope)));
                envelope = _mm_cvtpd_ps (_mm_max_pd (followed, magnitude));

                // Below 6 dB over the calibration level the supply does not sag: s is
                // exactly 1, and multiplying and dividing by it changes nothing.
                if ((_mm_movemask_ps (_mm_cmpgt_ps (envelope, _mm_set1_ps (2.0f))) & 3) != 0)
                {
                    const auto over = _mm_max_ps (_mm_sub_ps (envelope, _mm_set1_ps (2.0f)), _mm_setzero_ps());
                    const auto sag = _mm_cvtps_pd (_mm_div_ps (_mm_set1_ps (1.0f),
                                                               _mm_add_ps (_mm_mul_ps (over, _mm_set1_ps (0.04f)), _mm_set1_ps (1.0f))));
                    const auto arg = _mm_mul_pd (sag, xn);
                    y = _mm_div_pd (firstMemory.step (first, arg), sag);

                    if (counted)
                        count4 (laneOf (_mm_div_pd (first.plain (arg), sag), 0), laneOf (xn, 0));
                }
                else
                {
                    y = firstMemory.step (first, xn);

                    if (counted)
                        count4 (laneOf (first.plain (xn), 0), laneOf (xn, 0));
                }
            }
            else if constexpr (kind == iron)
            {
                const auto y1 = firstMemory.step (first, xn);
                lfState = _mm_cvtpd_ps (_mm_add_pd (_mm_mul_pd (lfFollow, y1), _mm_cvtps_pd (_mm_mul_ps (lfHold, lfState))));
                const auto lf = _mm_cvtps_pd (lfState);
                const auto core = _mm_sub_pd (_mm_div_pd (pair_math::tanh (_mm_mul_pd (lfDrive, lf)), lfDrive), lf);
                y = _mm_add_pd (y1, core);

                if (counted)
                    count4 (laneOf (_mm_add_pd (first.plain (xn), core), 0), laneOf (xn, 0));
            }
            else
            {
                y = firstMemory.step (first, xn);

                if (twoCurves)
                    y = secondMemory.step (second, y);

                if (counted)
                {
                    auto plain = first.plain (xn);

                    if (twoCurves)
                        plain = second.plain (plain);

                    count4 (laneOf (plain, 0), laneOf (xn, 0));
                }
            }

            const auto out = _mm_cvtpd_ps (_mm_mul_pd (_mm_mul_pd (y, level), trim));

            if (i == 0)
            {
                pipeline.start (out);
            }
            else
            {
                const auto voiced = pipeline.push (out);
                left[i - 1] = stereo_pair::leftOf (voiced);
                right[i - 1] = stereo_pair::rightOf (voiced);
            }
        }

        l.envelope = stereo_pair::leftOf (envelope);
        r.envelope = stereo_pair::rightOf (envelope);
        l.lfState = stereo_pair::leftOf (lfState);
        r.lfState = stereo_pair::rightOf (lfState);

        firstMemory.store();

        if (kind == hot && twoCurves)
            secondMemory.store();
    };

    switch (settings.kind)
    {
        case tube: run (std::integral_constant<int, tube> {}); break;
        case iron: run (std::integral_constant<int, iron> {}); break;
        default: run (std::integral_constant<int, hot> {}); break;
    }

    const auto voiced = pipeline.finish();
    left[count - 1] = stereo_pair::leftOf (voiced);
    right[count - 1] = stereo_pair::rightOf (voiced);
    pipeline.store();
}
