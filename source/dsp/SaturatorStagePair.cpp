#include "SaturatorStage.h"

#include "PairMath.h"
#include "StereoPair.h"

#include <algorithm>

// The anti-aliased path with both channels side by side, in double precision as the
// per-sample path: the same model as processSample(), worked in passes over the chunk.
// Only the envelope, the low-frequency state and the voicing are recursions; the curves'
// antiderivatives of every sample are independent of each other, so they run one after
// the other without waiting.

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

// One curve over a chunk of pairs, in place, with the anti-aliasing memories of both
// channels: the difference quotient of the antiderivative, or the curve at the midpoint
// for tiny steps, or the plain curve on a channel whose memory is not valid yet.
void antialias (const CurvePair& curve, AdaaState& left, AdaaState& right, __m128d* x, int count) noexcept
{
    alignas (16) __m128d integral[SaturatorStage::maxBlock];

    for (int i = 0; i < count; ++i)
        integral[i] = curve.integral (x[i]);

    auto previous = _mm_setr_pd (left.previousInput, right.previousInput);
    auto previousIntegral = _mm_setr_pd (left.previousIntegral, right.previousIntegral);
    const auto invalid = _mm_castsi128_pd (_mm_setr_epi32 (left.valid ? 0 : -1, left.valid ? 0 : -1,
                                                           right.valid ? 0 : -1, right.valid ? 0 : -1));

    for (int i = 0; i < count; ++i)
    {
        const auto input = x[i];
        const auto step = _mm_sub_pd (input, previous);
        const auto tiny = _mm_cmplt_pd (pair_math::abs (step), splat (minimumStep));
        auto y = _mm_div_pd (_mm_sub_pd (integral[i], previousIntegral), select (tiny, splat (1.0), step));

        if (_mm_movemask_pd (tiny) != 0)
        {
            const auto middle = _mm_add_pd (_mm_mul_pd (_mm_mul_pd (curve.k, _mm_add_pd (input, previous)), splat (0.5)), curve.b);
            const auto atMiddle = _mm_mul_pd (_mm_sub_pd (pair_math::tanh (middle), curve.tb), curve.norm);
            y = select (tiny, atMiddle, y);
        }

        if (i == 0 && _mm_movemask_pd (invalid) != 0)
            y = select (invalid, curve.plain (input), y);

        previous = input;
        previousIntegral = integral[i];
        x[i] = y;
    }

    if (count > 0)
    {
        left = { _mm_cvtsd_f64 (previous), _mm_cvtsd_f64 (previousIntegral), true };
        right = { _mm_cvtsd_f64 (_mm_unpackhi_pd (previous, previous)),
                  _mm_cvtsd_f64 (_mm_unpackhi_pd (previousIntegral, previousIntegral)), true };
    }
}

inline double laneOf (__m128d v, int index) noexcept
{
    return index == 0 ? _mm_cvtsd_f64 (v) : _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v));
}
} // namespace

void SaturatorStage::processPair (float* left, float* right, int count) noexcept
{
    count = std::min (count, maxBlock);

    auto& l = channels[0];
    auto& r = channels[1];
    const auto level = splat (settings.levelRef);
    const auto toUnit = splat (1.0 / settings.levelRef);
    const CurvePair first (l.shaper1, r.shaper1);

    alignas (16) __m128d xn[maxBlock];
    alignas (16) __m128d y[maxBlock];
    alignas (16) __m128d aux[maxBlock]; // TUBE: sag; IRON: the low-frequency core term

    for (int i = 0; i < count; ++i)
        xn[i] = _mm_mul_pd (_mm_cvtps_pd (stereo_pair::pair (left[i], right[i])), toUnit);

    // Statistics: channel 0, every fourth sample, of the curve without anti-aliasing.
    const auto firstCounted = (3 - statCounter) & 3;
    statCounter = (statCounter + count) & 3;

    switch (settings.kind)
    {
        case tube:
        {
            // Envelope in double from the float memory, sag in float, as processSample.
            auto envelope = stereo_pair::pair (l.envelope, r.envelope);
            const auto hold = _mm_set1_ps (envCoeff); // its product with the memory is a float product
            const auto follow = splat (1.0 - (double) envCoeff);
            alignas (16) __m128 envelopes[maxBlock];
            auto highest = _mm_setzero_ps();

            for (int i = 0; i < count; ++i)
            {
                const auto magnitude = pair_math::abs (xn[i]);
                const auto followed = _mm_add_pd (_mm_mul_pd (follow, magnitude), _mm_cvtps_pd (_mm_mul_ps (hold, envelope)));
                envelope = _mm_cvtpd_ps (_mm_max_pd (followed, magnitude));
                envelopes[i] = envelope;
                highest = _mm_max_ps (highest, envelope);
            }

            l.envelope = stereo_pair::leftOf (envelope);
            r.envelope = stereo_pair::rightOf (envelope);

            // Below 6 dB over the calibration level the supply does not sag: s is exactly 1,
            // and multiplying and dividing by it changes nothing.
            const auto sags = (_mm_movemask_ps (_mm_cmpgt_ps (highest, _mm_set1_ps (2.0f))) & 3) != 0;

            for (int i = 0; i < count; ++i)
            {
                if (sags)
                {
                    const auto over = _mm_max_ps (_mm_sub_ps (envelopes[i], _mm_set1_ps (2.0f)), _mm_setzero_ps());
                    const auto sag = _mm_div_ps (_mm_set1_ps (1.0f), _mm_add_ps (_mm_mul_ps (over, _mm_set1_ps (0.04f)), _mm_set1_ps (1.0f)));
                    aux[i] = _mm_cvtps_pd (sag);
                }
                else
                {
                    aux[i] = splat (1.0);
                }

                y[i] = _mm_mul_pd (aux[i], xn[i]);
            }

            for (int i = firstCounted; i < count; i += 4)
            {
                const auto plain = laneOf (_mm_div_pd (first.plain (y[i]), aux[i]), 0);
                const auto x = laneOf (xn[i], 0);
                sumYY += plain * plain;
                sumXY += plain * x;
                sumXX += x * x;
            }

            antialias (first, l.adaa1, r.adaa1, y, count);

            if (sags)
                for (int i = 0; i < count; ++i)
                    y[i] = _mm_div_pd (y[i], aux[i]);
            break;
        }

        case iron:
        {
            std::copy (xn, xn + count, y);
            antialias (first, l.adaa1, r.adaa1, y, count);

            // The low-frequency state is a float memory fed in double, as processSample.
            auto state = stereo_pair::pair (l.lfState, r.lfState);
            const auto hold = _mm_set1_ps (lfCoeff);
            const auto follow = splat (1.0 - (double) lfCoeff);

            for (int i = 0; i < count; ++i)
            {
                state = _mm_cvtpd_ps (_mm_add_pd (_mm_mul_pd (follow, y[i]), _mm_cvtps_pd (_mm_mul_ps (hold, state))));
                aux[i] = _mm_cvtps_pd (state);
            }

            l.lfState = stereo_pair::leftOf (state);
            r.lfState = stereo_pair::rightOf (state);

            const auto drive = _mm_setr_pd (l.lfDrive, r.lfDrive);

            for (int i = 0; i < count; ++i)
            {
                const auto core = _mm_sub_pd (_mm_div_pd (pair_math::tanh (_mm_mul_pd (drive, aux[i])), drive), aux[i]);
                y[i] = _mm_add_pd (y[i], core);
                aux[i] = core;
            }

            for (int i = firstCounted; i < count; i += 4)
            {
                const auto plain = laneOf (_mm_add_pd (first.plain (xn[i]), aux[i]), 0);
                const auto x = laneOf (xn[i], 0);
                sumYY += plain * plain;
                sumXY += plain * x;
                sumXX += x * x;
            }
            break;
        }

        default:
        {
            std::copy (xn, xn + count, y);
            antialias (first, l.adaa1, r.adaa1, y, count);

            // Both channels have a second curve or neither (it depends on the character).
            const auto second = l.hasSecond;
            const CurvePair secondCurve (l.shaper2, r.shaper2);

            if (second)
                antialias (secondCurve, l.adaa2, r.adaa2, y, count);

            for (int i = firstCounted; i < count; i += 4)
            {
                auto plainPair = first.plain (xn[i]);

                if (second)
                    plainPair = secondCurve.plain (plainPair);

                const auto plain = laneOf (plainPair, 0);
                const auto x = laneOf (xn[i], 0);
                sumYY += plain * plain;
                sumXY += plain * x;
                sumXX += x * x;
            }
            break;
        }
    }

    const auto trim = _mm_setr_pd ((double) l.outTrim, (double) r.outTrim);

    for (int i = 0; i < count; ++i)
    {
        const auto out = _mm_cvtpd_ps (_mm_mul_pd (_mm_mul_pd (y[i], level), trim));
        left[i] = stereo_pair::leftOf (out);
        right[i] = stereo_pair::rightOf (out);
    }

    voicingBlock (left, right, count);
}
