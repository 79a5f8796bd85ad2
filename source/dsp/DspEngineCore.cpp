#include "DspEngine.h"

#include <algorithm>

void DspEngine::processCore (float* left, float* right, int count) noexcept
{
    // Decided once per call: a tilt that is flat and not moving costs nothing.
    const auto tiltActive = tilt.current != 0.0f || tilt.isGliding();

    for (int start = 0; start < count; start += coreChunk)
    {
        const auto length = std::min (coreChunk, count - start);
        auto* l = left + start;
        auto* r = right + start;

        if (tilt.isGliding())
        {
            tilt.advance (coreChunk);
            designTiltFilters();
        }

        // The tilt pair is exactly inverse: it only changes which frequencies drive the
        // stage harder, a linear stage would leave the signal untouched.
        if (tiltActive)
            for (int k = 0; k < length; ++k)
                tiltPre.process (l[k], r[k]);

        runVoices (l, r, length);

        if (tiltActive)
            for (int k = 0; k < length; ++k)
                tiltPost.process (l[k], r[k]);
    }
}

void DspEngine::runVoices (float* left, float* right, int count) noexcept
{
    const auto n = std::min (fadeRemaining, count);

    if (n > 0)
    {
        std::copy (left, left + n, fadeScratch[0].data());
        std::copy (right, right + n, fadeScratch[1].data());
    }

    runStage (activeVoice, left, right, count);

    if (n <= 0)
        return;

    // The old model's weight falls linearly from 1 to 1 / fadeLength, then it stops; the
    // new one started from a reset.
    auto* oldLeft = fadeScratch[0].data();
    auto* oldRight = fadeScratch[1].data();
    runStage (fadeVoice, oldLeft, oldRight, n);

    const auto scale = 1.0f / (float) fadeLength;

    for (int k = 0; k < n; ++k)
    {
        const auto weight = (float) (fadeRemaining - k) * scale;
        left[k] = left[k] + (oldLeft[k] - left[k]) * weight;
        right[k] = right[k] + (oldRight[k] - right[k]) * weight;
    }

    fadeRemaining -= n;
}
