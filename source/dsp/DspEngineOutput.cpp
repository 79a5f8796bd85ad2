#include "DspEngine.h"

#include <cmath>

namespace
{
float decibelsToGain (float db) noexcept
{
    return std::pow (10.0f, db / 20.0f);
}
} // namespace

void DspEngine::outputLoop (float* left, float* right, int n, int ringStart) noexcept
{
    juce::ignoreUnused (ringStart);

    const auto delay = latency[(size_t) osIndex];
    const auto* wetLeft = wetBuffer.getReadPointer (0);
    const auto* wetRight = wetBuffer.getReadPointer (1);
    auto* dryLeft = dryRing.getWritePointer (0);
    auto* dryRight = dryRing.getWritePointer (1);
    auto compGain = decibelsToGain (compensation.current);
    auto outGain = decibelsToGain (output.current);
    const auto m = meterCoeff;

    for (int i = 0; i < n; ++i)
    {
        if (compensation.advance())
            compGain = decibelsToGain (compensation.current);

        if (output.advance())
            outGain = decibelsToGain (output.current);

        mix.advance();
        bypassMix.advance();

        auto g = compGain * wetLeft[i];
        auto h = compGain * wetRight[i];

        // Level match: the automatic gain after the static compensation goes here.

        if (params.hpfPost && params.hpfHz > 0.0f)
        {
            hpFirst.process (g, h);
            hpSecond.process (g, h);
        }

        if (params.eqPost)
            applyUserEq (g, h);

        g *= outGain;
        h *= outGain;

        // Noise and hum go here.

        // The dry signal is the host's raw input, delayed by exactly the latency of the
        // wet path, so that dry and wet line up sample for sample.
        dryLeft[dryRingPos] = left[i];
        dryRight[dryRingPos] = right[i];
        const auto readPos = (dryRingPos - delay + ringLength) % ringLength;
        const auto p = dryLeft[readPos];
        const auto q = dryRight[readPos];
        dryRingPos = (dryRingPos + 1) % ringLength;

        // Stereo mode, delta or mix, and the safety clipper go here.

        // The Out meter shows the processed signal, also while bypass fades it out.
        meterPower[meterOut] = (1.0 - m) * ((double) g * g + (double) h * h) * 0.5 + m * meterPower[meterOut];

        const auto b = bypassMix.current;

        if (b <= 0.0f)
        {
            left[i] = g;
            right[i] = h;
        }
        else
        {
            left[i] = g + (p - g) * b;
            right[i] = h + (q - h) * b;
        }
    }
}
