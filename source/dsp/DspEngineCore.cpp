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
