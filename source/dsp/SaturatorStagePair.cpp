#include "SaturatorStage.h"
#include "SimdDispatch.h"

#include "PairMath.h"
#include "StereoPair.h"

#include <algorithm>

// The anti-aliased path with both channels side by side, in double precision as the
// per-sample path: the same model as processSample(), worked in passes over the chunk.
// Only the envelope, the low-frequency state and the voicing are recursions; the curves'
// antiderivatives of the samples do not depend on each other, so they are worked four at
// a time, and their long chains of arithmetic overlap.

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

    // The curve of four pairs at once; `out` may be `x`.
    void plains (const __m128d* x, __m128d* out) const noexcept
    {
        __m128d z[4];

        for (int j = 0; j < 4; ++j)
            z[j] = _mm_add_pd (_mm_mul_pd (k, x[j]), b);

        pair_math::tanh<4> (z, out);

        for (int j = 0; j < 4; ++j)
            out[j] = _mm_mul_pd (_mm_sub_pd (out[j], tb), norm);
    }

    // The antiderivative of four pairs, with ln cosh a = |a| + log1p (exp (-2 |a|)) - ln 2.
    void integrals (const __m128d* x, __m128d* out) const noexcept
    {
        constexpr double ln2 = 0.69314718055994530942;
        __m128d a[4], t[4], e[4], l[4];

        for (int j = 0; j < 4; ++j)
        {
            a[j] = pair_math::abs (_mm_add_pd (_mm_mul_pd (k, x[j]), b));
            t[j] = _mm_max_pd (_mm_mul_pd (a[j], splat (-2.0)), splat (-80.0));
        }

        pair_math::exp<4> (t, e);
        pair_math::log1p<4> (e, l);

        for (int j = 0; j < 4; ++j)
        {
            const auto lnCosh = _mm_sub_pd (_mm_add_pd (a[j], l[j]), splat (ln2));
            out[j] = _mm_sub_pd (_mm_mul_pd (normOverK, lnCosh), _mm_mul_pd (normTb, x[j]));
        }
    }
};

// Room for a chunk rounded up to whole groups of four.
constexpr int chunkRoom = SaturatorStage::maxBlock + 4;

// The antiderivative of a whole chunk, four pairs at a time: the samples do not depend on
// each other, and the long chains of the polynomials overlap four at once. The input past
// `count` up to the next multiple of four must be finite (it is computed and dropped).
void integrate (const CurvePair& curve, const __m128d* x, __m128d* out, int count) noexcept
{
    for (int i = 0; i < count; i += 4)
        curve.integrals (x + i, out + i);
}

// The statistics' samples (every fourth from `first`) through `plains`, four at a time,
// into the same places of `out`.
template <typename Plains>
void countedPlains (int first, int count, const __m128d* x, __m128d* out, Plains&& plains) noexcept
{
    for (int group = first; group < count; group += 16)
    {
        __m128d in[4] { _mm_setzero_pd(), _mm_setzero_pd(), _mm_setzero_pd(), _mm_setzero_pd() };
        __m128d result[4];

        for (int j = 0; j < 4 && group + 4 * j < count; ++j)
            in[j] = x[group + 4 * j];

        plains (in, result);

        for (int j = 0; j < 4 && group + 4 * j < count; ++j)
            out[group + 4 * j] = result[j];
    }
}

// tanh of a whole chunk, likewise.
void tanhChunk (const __m128d* z, __m128d* out, int count) noexcept
{
    for (int i = 0; i < count; i += 4)
        pair_math::tanh<4> (z + i, out + i);
}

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
    __m128d step (const CurvePair& curve, __m128d input, __m128d integral) noexcept
    {
        const auto change = _mm_sub_pd (input, previous);
        const auto tiny = _mm_cmplt_pd (pair_math::abs (change), splat (antialiasingMinimumStep));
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

SOLVANE_ALSO_FOR_AVX void SaturatorStage::processPair (float* left, float* right, int count) noexcept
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
    const auto twoCurves = l.hasSecond; // both channels or neither: it depends on the character

    // Statistics: channel 0, every fourth sample, of the curve without anti-aliasing.
    const auto firstCounted = (3 - statCounter) & 3;
    statCounter = (statCounter + count) & 3;

    auto countSample = [this] (double plain, double x)
    {
        sumYY += plain * plain;
        sumXY += plain * x;
        sumXX += x * x;
    };

    // Pairs past `count` stay zero, so the four-at-a-time passes see finite input there.
    alignas (16) __m128d xn[chunkRoom];
    alignas (16) __m128d arg[chunkRoom];
    alignas (16) __m128d integral[chunkRoom];
    alignas (16) __m128d y[chunkRoom];
    alignas (16) __m128d aux[chunkRoom]; // TUBE: the sag; IRON: the low-frequency state
    alignas (16) __m128d plain[chunkRoom]; // the curves without anti-aliasing, for the statistics

    const auto padded = (count + 3) & ~3;

    // The output level and the voicing, called from the last loop of each model, so that
    // the voicing's recursions overlap with that loop's divisions.
    auto pipeline = voicingPipeline();

    auto emit = [&] (int i, __m128d value)
    {
        const auto out = _mm_cvtpd_ps (_mm_mul_pd (_mm_mul_pd (value, level), trim));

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
    };

    for (int i = 0; i < padded; ++i)
        xn[i] = i < count ? _mm_mul_pd (_mm_cvtps_pd (stereo_pair::pair (left[i], right[i])), toUnit) : _mm_setzero_pd();

    switch (settings.kind)
    {
        case tube:
        {
            // The envelope in double from the float memory (its product with the memory is a
            // float product), the sag in float, as processSample.
            auto envelope = stereo_pair::pair (l.envelope, r.envelope);
            const auto hold = _mm_set1_ps (envCoeff);
            const auto follow = splat (1.0 - (double) envCoeff);
            auto highest = _mm_setzero_ps();
            alignas (16) __m128 envelopes[chunkRoom];

            // The envelope is a recursion; the antiderivatives of the same samples, worked
            // out meanwhile on the chance that the supply does not sag (it rarely does),
            // overlap with it.
            for (int start = 0; start < padded; start += 4)
            {
                for (int i = start; i < start + 4; ++i)
                {
                    const auto magnitude = pair_math::abs (xn[i]);
                    const auto followed = _mm_add_pd (_mm_mul_pd (follow, magnitude), _mm_cvtps_pd (_mm_mul_ps (hold, envelope)));
                    const auto next = _mm_cvtpd_ps (_mm_max_pd (followed, magnitude));

                    if (i < count)
                        envelope = next;

                    envelopes[i] = envelope;
                    highest = _mm_max_ps (highest, envelope);
                }

                first.integrals (xn + start, integral + start);
            }

            l.envelope = stereo_pair::leftOf (envelope);
            r.envelope = stereo_pair::rightOf (envelope);

            // Below 6 dB over the calibration level the supply does not sag: s is exactly 1,
            // and multiplying and dividing by it changes nothing.
            const auto sags = (_mm_movemask_ps (_mm_cmpgt_ps (highest, _mm_set1_ps (2.0f))) & 3) != 0;

            // With a sag the curve takes s x the input and its result is divided by s.
            const __m128d* input = xn;

            if (sags)
            {
                for (int i = 0; i < padded; ++i)
                {
                    if (i < count)
                    {
                        const auto over = _mm_max_ps (_mm_sub_ps (envelopes[i], _mm_set1_ps (2.0f)), _mm_setzero_ps());
                        aux[i] = _mm_cvtps_pd (_mm_div_ps (_mm_set1_ps (1.0f),
                                                           _mm_add_ps (_mm_mul_ps (over, _mm_set1_ps (0.04f)), _mm_set1_ps (1.0f))));
                    }
                    else
                    {
                        aux[i] = splat (1.0);
                    }

                    arg[i] = _mm_mul_pd (aux[i], xn[i]);
                }

                input = arg;
                integrate (first, arg, integral, count);
            }

            countedPlains (firstCounted, count, input, plain, [&first] (const __m128d* in, __m128d* out) { first.plains (in, out); });

            for (int i = firstCounted; i < count; i += 4)
                countSample (laneOf (sags ? _mm_div_pd (plain[i], aux[i]) : plain[i], 0), laneOf (xn[i], 0));

            for (int i = 0; i < count; ++i)
            {
                auto value = firstMemory.step (first, input[i], integral[i]);

                if (sags)
                    value = _mm_div_pd (value, aux[i]);

                emit (i, value);
            }
            break;
        }

        case iron:
        {
            integrate (first, xn, integral, count);

            // The low-frequency state is a float memory fed in double, as processSample.
            auto state = stereo_pair::pair (l.lfState, r.lfState);
            const auto hold = _mm_set1_ps (lfCoeff);
            const auto follow = splat (1.0 - (double) lfCoeff);
            const auto drive = _mm_setr_pd (l.lfDrive, r.lfDrive);

            for (int i = 0; i < padded; ++i)
            {
                if (i < count)
                {
                    y[i] = firstMemory.step (first, xn[i], integral[i]);
                    state = _mm_cvtpd_ps (_mm_add_pd (_mm_mul_pd (follow, y[i]), _mm_cvtps_pd (_mm_mul_ps (hold, state))));
                    aux[i] = _mm_cvtps_pd (state);
                }
                else
                {
                    aux[i] = _mm_setzero_pd();
                }

                arg[i] = _mm_mul_pd (drive, aux[i]);
            }

            l.lfState = stereo_pair::leftOf (state);
            r.lfState = stereo_pair::rightOf (state);

            tanhChunk (arg, integral, count);
            countedPlains (firstCounted, count, xn, plain, [&first] (const __m128d* in, __m128d* out) { first.plains (in, out); });

            for (int i = 0; i < count; ++i)
            {
                const auto core = _mm_sub_pd (_mm_div_pd (integral[i], drive), aux[i]);

                if (i >= firstCounted && ((i - firstCounted) & 3) == 0)
                    countSample (laneOf (_mm_add_pd (plain[i], core), 0), laneOf (xn[i], 0));

                emit (i, _mm_add_pd (y[i], core));
            }
            break;
        }

        default:
        {
            integrate (first, xn, integral, count);

            for (int i = 0; i < padded; ++i)
            {
                y[i] = i < count ? firstMemory.step (first, xn[i], integral[i]) : _mm_setzero_pd();

                if (! twoCurves && i < count)
                    emit (i, y[i]);
            }

            countedPlains (firstCounted, count, xn, plain, [&] (const __m128d* in, __m128d* out)
            {
                first.plains (in, out);

                if (twoCurves)
                    second.plains (out, out);
            });

            for (int i = firstCounted; i < count; i += 4)
                countSample (laneOf (plain[i], 0), laneOf (xn[i], 0));

            if (twoCurves)
            {
                integrate (second, y, integral, count);

                for (int i = 0; i < count; ++i)
                    emit (i, secondMemory.step (second, y[i], integral[i]));
            }
            break;
        }
    }

    firstMemory.store();

    if (settings.kind == hot && twoCurves)
        secondMemory.store();

    const auto voiced = pipeline.finish();
    left[count - 1] = stereo_pair::leftOf (voiced);
    right[count - 1] = stereo_pair::rightOf (voiced);
    pipeline.store();
}
