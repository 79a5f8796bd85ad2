#pragma once

#include "Biquad.h"

#include <array>

#include <emmintrin.h>

// A stage model's voicing (two or three biquad sections and the DC blocker) on both
// channels, run as a pipeline across SSE lanes. The voicing is a chain of recursions per
// channel, which cannot run across time; it runs across channels and sections instead:
// while the first section takes sample n (lanes 0, 1), the second takes sample n - 1
// (lanes 2, 3); a third section and the DC blocker follow in lanes 2, 3 (lanes 0, 1 of
// those idle). Each lane does the arithmetic of BiquadState::process in its order, so the
// samples come out the same to the bit as section after section per channel.
//
// start() takes the first sample, push() each further one and returns the sample before
// it, finish() returns the last; store() hands the memories back.
class VoicingPipeline
{
public:
    using States = std::array<BiquadState, 3>;

    VoicingPipeline (const std::array<BiquadCoeffs, 3>& coeffs, int sections, States& left, States& right,
                     float& dcInputLeft, float& dcInputRight, float& dcOutputLeft, float& dcOutputRight,
                     float dcCoeff) noexcept
        : leftStates (left), rightStates (right),
          dcInLeft (dcInputLeft), dcInRight (dcInputRight), dcOutLeft (dcOutputLeft), dcOutRight (dcOutputRight),
          withThird (sections == 3), dc (_mm_set1_ps (dcCoeff))
    {
        const auto& c0 = coeffs[0];
        const auto& c1 = coeffs[1];
        const auto& c2 = coeffs[2];
        front = { lanes (c0.b0, c0.b0, c1.b0, c1.b0), lanes (c0.b1, c0.b1, c1.b1, c1.b1),
                  lanes (c0.b2, c0.b2, c1.b2, c1.b2), lanes (c0.a1, c0.a1, c1.a1, c1.a1),
                  lanes (c0.a2, c0.a2, c1.a2, c1.a2),
                  lanes (left[0].s1, right[0].s1, left[1].s1, right[1].s1),
                  lanes (left[0].s2, right[0].s2, left[1].s2, right[1].s2) };
        third = { _mm_set1_ps (c2.b0), _mm_set1_ps (c2.b1), _mm_set1_ps (c2.b2), _mm_set1_ps (c2.a1),
                  _mm_set1_ps (c2.a2), lanes (0.0f, 0.0f, left[2].s1, right[2].s1),
                  lanes (0.0f, 0.0f, left[2].s2, right[2].s2) };
        dcInput = lanes (0.0f, 0.0f, dcInputLeft, dcInputRight);
        dcOutput = lanes (0.0f, 0.0f, dcOutputLeft, dcOutputRight);
    }

    // The first sample enters the first section alone: the second keeps its memory.
    void start (__m128 pair) noexcept
    {
        const auto s1 = front.s1;
        const auto s2 = front.s2;
        y = front.process (pair);
        front.s1 = halves (front.s1, s1);
        front.s2 = halves (front.s2, s2);
    }

    // Lanes 0, 1 of the result: the voiced sample before `pair`.
    __m128 push (__m128 pair) noexcept
    {
        y = front.process (_mm_movelh_ps (pair, y));
        return rest (y);
    }

    // The last sample leaves the second section alone: the first keeps its memory.
    __m128 finish() noexcept
    {
        const auto s1 = front.s1;
        const auto s2 = front.s2;
        y = front.process (_mm_movelh_ps (y, y));
        front.s1 = halves (s1, front.s1);
        front.s2 = halves (s2, front.s2);
        return rest (y);
    }

    void store() const noexcept
    {
        leftStates[0] = { lane (front.s1, 0), lane (front.s2, 0) };
        rightStates[0] = { lane (front.s1, 1), lane (front.s2, 1) };
        leftStates[1] = { lane (front.s1, 2), lane (front.s2, 2) };
        rightStates[1] = { lane (front.s1, 3), lane (front.s2, 3) };

        if (withThird)
        {
            leftStates[2] = { lane (third.s1, 2), lane (third.s2, 2) };
            rightStates[2] = { lane (third.s1, 3), lane (third.s2, 3) };
        }

        dcInLeft = lane (dcInput, 2);
        dcInRight = lane (dcInput, 3);
        dcOutLeft = lane (dcOutput, 2);
        dcOutRight = lane (dcOutput, 3);
    }

private:
    struct Sections
    {
        __m128 b0, b1, b2, a1, a2, s1, s2;

        __m128 process (__m128 x) noexcept
        {
            const auto out = _mm_add_ps (_mm_mul_ps (b0, x), s1);
            s1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (b1, x), _mm_mul_ps (a1, out)), s2);
            s2 = _mm_sub_ps (_mm_mul_ps (b2, x), _mm_mul_ps (a2, out));
            return out;
        }
    };

    static __m128 lanes (float a, float b, float c, float d) noexcept { return _mm_setr_ps (a, b, c, d); }

    static float lane (__m128 v, int index) noexcept
    {
        alignas (16) float values[4];
        _mm_store_ps (values, v);
        return values[index];
    }

    // Lanes 0 and 1 from `low`, lanes 2 and 3 from `high`.
    static __m128 halves (__m128 low, __m128 high) noexcept { return _mm_shuffle_ps (low, high, _MM_SHUFFLE (3, 2, 1, 0)); }

    // The second section's output (lanes 2, 3) through the third and the DC blocker, moved
    // to lanes 0, 1.
    __m128 rest (__m128 v) noexcept
    {
        if (withThird)
            v = third.process (v);

        const auto z = _mm_add_ps (_mm_sub_ps (v, dcInput), _mm_mul_ps (dc, dcOutput));
        dcInput = v;
        dcOutput = z;
        return _mm_movehl_ps (z, z);
    }

    States& leftStates;
    States& rightStates;
    float& dcInLeft;
    float& dcInRight;
    float& dcOutLeft;
    float& dcOutRight;
    bool withThird;
    __m128 dc;
    Sections front {}, third {};
    __m128 dcInput {}, dcOutput {}, y {};
};
