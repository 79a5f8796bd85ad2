#include "HalfbandStage.h"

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

void HalfbandStage::History::prepare (int halfLength)
{
    half = std::max (1, halfLength);
    forwards.assign ((size_t) (2 * half), 0.0f);
    backwards.assign ((size_t) (2 * half), 0.0f);
    reset();
}

void HalfbandStage::History::reset() noexcept
{
    std::fill (forwards.begin(), forwards.end(), 0.0f);
    std::fill (backwards.begin(), backwards.end(), 0.0f);
    forwardPos = 0;
    backwardPos = 0;
}

void HalfbandStage::History::push (float x) noexcept
{
    forwardPos = forwardPos == 0 ? half - 1 : forwardPos - 1;
    forwards[(size_t) forwardPos] = x;
    forwards[(size_t) (forwardPos + half)] = x;

    backwardPos = backwardPos + 1 == half ? 0 : backwardPos + 1;
    backwards[(size_t) backwardPos] = x;
    backwards[(size_t) (backwardPos + half)] = x;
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

    for (auto& channel : channels)
    {
        channel.upHistory.prepare (up.half);
        channel.downHistory.prepare (down.half);
        channel.oddDelay.assign ((size_t) (downLength() / 4 + 1), 0.0f);
        channel.output.assign ((size_t) (2 * block), 0.0f);
    }

    reset();
}

void HalfbandStage::reset() noexcept
{
    for (auto& channel : channels)
    {
        channel.upHistory.reset();
        channel.downHistory.reset();
        std::fill (channel.oddDelay.begin(), channel.oddDelay.end(), 0.0f);
        channel.oddPos = 0;
        std::fill (channel.output.begin(), channel.output.end(), 0.0f);
    }
}

void HalfbandStage::upsample (const float* left, const float* right, int count) noexcept
{
    const float* inputs[numChannels] = { left, right };
    const auto* taps = up.restTaps.data();

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto& state = channels[(size_t) ch];
        auto& history = state.upHistory;
        const auto* in = inputs[ch];
        auto* out = state.output.data();

        for (int m = 0; m < count; ++m)
        {
            history.push (in[m]);
            const auto* newest = history.newestFirst();
            const auto* oldest = history.oldestFirst();
            out[2 * m] = up.firstTap * (newest[0] + oldest[0]) + pairedDot (taps, newest + 1, oldest + 1, up.restCount);
            out[2 * m + 1] = up.centreTap * newest[up.centreDelay];
        }
    }
}

void HalfbandStage::downsample (float* left, float* right, int count) noexcept
{
    float* outputs[numChannels] = { left, right };
    const auto* taps = down.restTaps.data();
    const auto oddLength = (int) channels[0].oddDelay.size();

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto& state = channels[(size_t) ch];
        auto& history = state.downHistory;
        const auto* in = state.output.data();
        auto* out = outputs[ch];
        auto* odd = state.oddDelay.data();
        auto oddPos = state.oddPos;

        for (int m = 0; m < count; ++m)
        {
            history.push (in[2 * m]);
            const auto* newest = history.newestFirst();
            const auto* oldest = history.oldestFirst();
            auto y = down.firstTap * (newest[0] + oldest[0]) + pairedDot (taps, newest + 1, oldest + 1, down.restCount);

            // The odd input samples meet only the centre tap, half a window later.
            y += down.centreTap * odd[oddPos];
            odd[oddPos] = in[2 * m + 1];
            oddPos = oddPos + 1 == oddLength ? 0 : oddPos + 1;

            out[m] = y;
        }

        state.oddPos = oddPos;
    }
}
