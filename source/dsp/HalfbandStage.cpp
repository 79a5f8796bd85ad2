#include "HalfbandStage.h"
#include "SimdDispatch.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>

#if defined(__SSE__) || defined(_M_X64)
    #include <xmmintrin.h>
    #define SOLVANE_HALFBAND_SSE 1
#endif

namespace
{
std::vector<float> designHalfband (float transitionWidth, float stopbandDb)
{
    const auto designed = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (transitionWidth, stopbandDb);
    const auto& c = designed->coefficients;
    return { c.begin(), c.end() };
}

// Sum over i < count of taps[i] x (a[i] + b[i]); count is a multiple of four.
float pairedDot (const float* taps, const float* a, const float* b, int count) noexcept
{
#if SOLVANE_HALFBAND_SSE
    auto acc0 = _mm_setzero_ps();
    auto acc1 = _mm_setzero_ps();
    int i = 0;

    for (; i + 8 <= count; i += 8)
    {
        acc0 = _mm_add_ps (acc0, _mm_mul_ps (_mm_load_ps (taps + i), _mm_add_ps (_mm_loadu_ps (a + i), _mm_loadu_ps (b + i))));
        acc1 = _mm_add_ps (acc1, _mm_mul_ps (_mm_load_ps (taps + i + 4), _mm_add_ps (_mm_loadu_ps (a + i + 4), _mm_loadu_ps (b + i + 4))));
    }

    if (i < count)
        acc0 = _mm_add_ps (acc0, _mm_mul_ps (_mm_load_ps (taps + i), _mm_add_ps (_mm_loadu_ps (a + i), _mm_loadu_ps (b + i))));

    alignas (16) float lanes[4];
    _mm_store_ps (lanes, _mm_add_ps (acc0, acc1));
    return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
#else
    float lanes[4] = {};

    for (int i = 0; i < count; i += 4)
        for (int k = 0; k < 4; ++k)
            lanes[k] += taps[i + k] * (a[i + k] + b[i + k]);

    return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
#endif
}

#if SOLVANE_HALFBAND_SSE
// pairedDot for four output samples at once, each summed exactly as pairedDot sums it
// (two accumulators of four lanes, then the lanes pairwise), so the results are the same
// to the bit; the output j reads a from newest - j and b from oldest + j. Four at a time
// share the loop and finish with one transpose instead of four horizontal sums.
SOLVANE_ALSO_FOR_AVX __m128 fourPairedDots (const float* taps, const float* newest, const float* oldest, int count) noexcept
{
    __m128 acc0[4], acc1[4];

    for (int j = 0; j < 4; ++j)
        acc0[j] = acc1[j] = _mm_setzero_ps();

    int i = 0;

    for (; i + 8 <= count; i += 8)
    {
        const auto t0 = _mm_load_ps (taps + i);
        const auto t1 = _mm_load_ps (taps + i + 4);

        for (int j = 0; j < 4; ++j)
        {
            acc0[j] = _mm_add_ps (acc0[j], _mm_mul_ps (t0, _mm_add_ps (_mm_loadu_ps (newest - j + i), _mm_loadu_ps (oldest + j + i))));
            acc1[j] = _mm_add_ps (acc1[j], _mm_mul_ps (t1, _mm_add_ps (_mm_loadu_ps (newest - j + i + 4), _mm_loadu_ps (oldest + j + i + 4))));
        }
    }

    if (i < count)
    {
        const auto t0 = _mm_load_ps (taps + i);

        for (int j = 0; j < 4; ++j)
            acc0[j] = _mm_add_ps (acc0[j], _mm_mul_ps (t0, _mm_add_ps (_mm_loadu_ps (newest - j + i), _mm_loadu_ps (oldest + j + i))));
    }

    auto r0 = _mm_add_ps (acc0[0], acc1[0]);
    auto r1 = _mm_add_ps (acc0[1], acc1[1]);
    auto r2 = _mm_add_ps (acc0[2], acc1[2]);
    auto r3 = _mm_add_ps (acc0[3], acc1[3]);
    _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
    return _mm_add_ps (_mm_add_ps (r0, r1), _mm_add_ps (r2, r3));
}
#endif
} // namespace

void HalfbandStage::polyphaseTaps (const std::vector<float>& taps, std::vector<float>& evenTaps, int& paddedCount)
{
    const auto n = (int) taps.size();
    const auto count = (n / 2 + 1) / 2;
    paddedCount = (count + 3) / 4 * 4;
    evenTaps.assign ((size_t) paddedCount, 0.0f);

    for (int i = 0; i < count; ++i)
        evenTaps[(size_t) i] = taps[(size_t) (2 * i)];
}

void HalfbandStage::Polyphase::build (const std::vector<float>& taps, float gain)
{
    const auto n = (int) taps.size();
    polyphaseTaps (taps, evenTaps, paddedCount);

    for (auto& tap : evenTaps)
        tap *= gain;

    // The pair holding the newest sample is summed on its own: the vector reads then
    // start one sample further on and never wait for the store that just wrote it.
    firstTap = evenTaps.empty() ? 0.0f : evenTaps[0];
    const auto pairs = (n / 2 + 1) / 2;
    restCount = (pairs - 1 + 3) / 4 * 4;
    restTaps.assign ((size_t) std::max (4, restCount), 0.0f);

    for (int i = 1; i < pairs; ++i)
        restTaps[(size_t) (i - 1)] = evenTaps[(size_t) i];

    half = (n + 1) / 2;
    centreTap = taps[(size_t) ((n - 1) / 2)] * gain;
    centreDelay = (n - 3) / 4;
}

void HalfbandStage::Line::prepare (int halfLength, int largestBlock)
{
    // Room for the history and at least 1024 more samples, so that host blocks of a few
    // samples move the history back only now and then.
    constexpr int room = 1024;
    half = std::max (1, halfLength);
    block = std::max (1, largestBlock);
    capacity = half - 1 + block + std::max (block, room);
    ascending.assign ((size_t) capacity, 0.0f);
    descending.assign ((size_t) capacity, 0.0f);
    start = 0;
}

void HalfbandStage::Line::reset() noexcept
{
    std::fill (ascending.begin(), ascending.end(), 0.0f);
    std::fill (descending.begin(), descending.end(), 0.0f);
    start = 0;
}

void HalfbandStage::Line::advance (int count) noexcept
{
    start += count;

    if (start + half - 1 + block <= capacity)
        return;

    // The next block would not fit: the history moves back to the start.
    const auto keep = (std::ptrdiff_t) (half - 1);
    std::copy (ascending.begin() + start, ascending.begin() + start + keep, ascending.begin());
    std::copy_backward (descending.end() - start - keep, descending.end() - start, descending.end());
    start = 0;
}

void HalfbandStage::prepare (int index, int inputBlock)
{
    // The second stage works further from its own Nyquist, so it can use wider
    // transitions and less stop-band attenuation for the same result at the host rate.
    const auto c = index == 0 ? 0.5f : 1.0f;
    const auto i = (float) index;
    upTaps = designHalfband (0.1f * c, 10.0f * i - 90.0f);
    downTaps = designHalfband (0.12f * c, 10.0f * i - 75.0f);

    // Zero-stuffing halves the level; the interpolator's taps carry the factor 2 back.
    up.build (upTaps, 2.0f);
    down.build (downTaps, 1.0f);

    latency = (float) (upLength() + downLength() - 2) / 2.0f;

    const auto block = std::max (1, inputBlock);

    oddLength = downLength() / 4 + 1;

    for (auto& channel : channels)
    {
        channel.upLine.prepare (up.half, block);
        channel.downLine.prepare (down.half, block);
        channel.odd.assign ((size_t) (oddLength + block), 0.0f);
        channel.output.assign ((size_t) (2 * block), 0.0f);
    }

    reset();
}

void HalfbandStage::reset() noexcept
{
    for (auto& channel : channels)
    {
        channel.upLine.reset();
        channel.downLine.reset();
        std::fill (channel.odd.begin(), channel.odd.end(), 0.0f);
        std::fill (channel.output.begin(), channel.output.end(), 0.0f);
    }
}

SOLVANE_ALSO_FOR_AVX void HalfbandStage::upsample (const float* left, const float* right, int count) noexcept
{
    const float* inputs[numChannels] = { left, right };
    const auto* taps = up.restTaps.data();

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto& state = channels[(size_t) ch];
        auto& line = state.upLine;
        const auto* in = inputs[ch];
        auto* out = state.output.data();

        for (int m = 0; m < count; ++m)
            line.put (m, in[m]);

        const auto* a = line.oldestFirst (0);
        const auto centreOffset = up.half - 1 - up.centreDelay;
        int m = 0;

       #if SOLVANE_HALFBAND_SSE
        const auto first = _mm_set1_ps (up.firstTap);
        const auto centre = _mm_set1_ps (up.centreTap);

        for (; m + 4 <= count; m += 4)
        {
            const auto sums = fourPairedDots (taps, line.newestFirst (m) + 1, line.oldestFirst (m) + 1, up.restCount);
            const auto even = _mm_add_ps (_mm_mul_ps (first, _mm_add_ps (_mm_loadu_ps (a + up.half - 1 + m), _mm_loadu_ps (a + m))), sums);
            const auto odd = _mm_mul_ps (centre, _mm_loadu_ps (a + centreOffset + m));
            _mm_storeu_ps (out + 2 * m, _mm_unpacklo_ps (even, odd));
            _mm_storeu_ps (out + 2 * m + 4, _mm_unpackhi_ps (even, odd));
        }
       #endif

        for (; m < count; ++m)
        {
            const auto* newest = line.newestFirst (m);
            const auto* oldest = line.oldestFirst (m);
            out[2 * m] = up.firstTap * (newest[0] + oldest[0]) + pairedDot (taps, newest + 1, oldest + 1, up.restCount);
            out[2 * m + 1] = up.centreTap * a[centreOffset + m];
        }

        line.advance (count);
    }
}

SOLVANE_ALSO_FOR_AVX void HalfbandStage::downsample (float* left, float* right, int count) noexcept
{
    float* outputs[numChannels] = { left, right };
    const auto* taps = down.restTaps.data();

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto& state = channels[(size_t) ch];
        auto& line = state.downLine;
        const auto* in = state.output.data();
        auto* out = outputs[ch];
        auto* odd = state.odd.data();

        // The even inputs fill the window; the odd ones meet only the centre tap, oddLength
        // output samples later.
        for (int m = 0; m < count; ++m)
        {
            line.put (m, in[2 * m]);
            odd[oddLength + m] = in[2 * m + 1];
        }

        const auto* a = line.oldestFirst (0);
        int m = 0;

       #if SOLVANE_HALFBAND_SSE
        const auto first = _mm_set1_ps (down.firstTap);
        const auto centre = _mm_set1_ps (down.centreTap);

        for (; m + 4 <= count; m += 4)
        {
            const auto sums = fourPairedDots (taps, line.newestFirst (m) + 1, line.oldestFirst (m) + 1, down.restCount);
            const auto y = _mm_add_ps (_mm_mul_ps (first, _mm_add_ps (_mm_loadu_ps (a + down.half - 1 + m), _mm_loadu_ps (a + m))), sums);
            _mm_storeu_ps (out + m, _mm_add_ps (y, _mm_mul_ps (centre, _mm_loadu_ps (odd + m))));
        }
       #endif

        for (; m < count; ++m)
        {
            const auto* newest = line.newestFirst (m);
            const auto* oldest = line.oldestFirst (m);
            auto y = down.firstTap * (newest[0] + oldest[0]) + pairedDot (taps, newest + 1, oldest + 1, down.restCount);
            y += down.centreTap * odd[m];
            out[m] = y;
        }

        line.advance (count);
        std::copy (odd + count, odd + count + oddLength, odd);
    }
}
