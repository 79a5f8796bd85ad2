/*
 * The audio thread compares the asked-for switch with the completed one. While they differ it
 * ramps gain down and acknowledges once silent. After completion it holds silence for holdLeft
 * samples and ramps back up, each gain passing through a raised-cosine curve before it scales
 * samples. A switch left silent past giveUpSeconds is stored in givenUp and treated as done.
 */
#include "SwapFade.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double fadeOutMs = 5.0;
constexpr double fadeInMs = 10.0;
constexpr double fallbackRate = 44100.0;

// How long the output may stay silent waiting for a change before it fades back in.
constexpr double giveUpSeconds = 0.25;

// Raised cosine from silence (0) to full level (1), in float as the fade has always run.
float curve (float position) noexcept
{
    return 0.5f - 0.5f * std::cos (3.1415927f * position);
}
} // namespace

int SwapFade::difference (int a, int b) noexcept
{
    // Unsigned subtraction wraps modulo 2^32, so the cast back gives the signed distance: a =
    // INT_MIN (INT_MAX plus one after wrapping) and b = INT_MAX give 1.
    return (int) (std::uint32_t) ((std::uint32_t) a - (std::uint32_t) b);
}

int SwapFade::raiseTarget() noexcept
{
    const auto previous = target.fetch_add (1);
    // Computed in unsigned so the returned number matches the wrapped stored value without signed
    // overflow.
    return (int) (std::uint32_t) ((std::uint32_t) previous + 1u);
}

void SwapFade::latch() noexcept
{
    latchedTarget = target.load();
    latchedCompleted = completed.load();
    latched = true;
}

void SwapFade::passThrough() noexcept
{
    latched = false;
    const auto t = target.load();

    if (t != completed.load() && t != givenUp)
    {
        gain = 0.0f;
        acked.store (t);
    }
    else
    {
        gain = 1.0f;
    }

    silentSamples = 0;
}

void SwapFade::process (float* const* channels, int numChannels, int numSamples, double sampleRate,
                        int latencySamples, double gapMs) noexcept SOLVANE_NONBLOCKING
{
    const auto t = latched ? latchedTarget : target.load();
    const auto c = latched ? latchedCompleted : completed.load();
    latched = false;

    const auto fadingOut = t != c && t != givenUp;

    if (! fadingOut && gain >= 1.0f)
    {
        silentSamples = 0;
        return;
    }

    const auto fs = sampleRate > 0.0 ? sampleRate : fallbackRate;
    bool silentAlready = false;

    if (fadingOut)
    {
        // Recomputed on each fading block, so the hold uses the latest gap and latency: 2 ms at 48
        // kHz is 96 samples, plus 64 of latency makes 160.
        holdLeft = (int) std::ceil (std::max (gapMs, 0.0) * 0.001 * fs) + std::max (latencySamples, 0);

        if (gain <= 0.0f)
        {
            for (int channel = 0; channel < numChannels; ++channel)
                std::fill (channels[channel], channels[channel] + numSamples, 0.0f);

            silentAlready = true;
        }
    }

    if (! silentAlready)
    {
        // At 48 kHz outStep is 1/240, so fading out takes 240 samples and fading in 480.
        const auto outStep = (float) (1000.0 / (fadeOutMs * fs));
        const auto inStep = (float) (1000.0 / (fadeInMs * fs));

        for (int i = 0; i < numSamples; ++i)
        {
            if (fadingOut)
                gain = std::max (gain - outStep, 0.0f);
            else if (gain <= 0.0f && holdLeft > 0)
                --holdLeft;
            else
                gain = std::min (gain + inStep, 1.0f);

            const auto level = curve (gain);

            for (int channel = 0; channel < numChannels; ++channel)
                channels[channel][i] *= level;
        }

        if (! fadingOut || gain > 0.0f)
        {
            silentSamples = 0;
            return;
        }
    }

    acked.store (t);
    silentSamples += numSamples;

    // At 48 kHz this is 12000 silent samples; storing t in givenUp makes fadingOut false for this
    // switch, so the output fades back in.
    if ((double) silentSamples > giveUpSeconds * fs)
    {
        givenUp = t;
        silentSamples = 0;
    }
}
