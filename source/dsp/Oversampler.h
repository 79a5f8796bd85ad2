#pragma once

#include "HalfbandStage.h"

#include <array>
#include <cstddef>

// Raises the rate of a stereo block by one or two cascaded half-band stages, lowers it
// again after the core, and trims the total delay to a whole number of host samples with
// a first-order allpass, so that the dry signal can be lined up with it exactly.
class Oversampler
{
public:
    static constexpr int maxStages = 2;

    // Prepares `stageCount` stages (1: 2x, 2: 4x) for host blocks of up to maxHostBlock
    // samples and works out the latency. Allocates; never called on the audio thread.
    void prepare (int stageCount, int maxHostBlock);
    void reset() noexcept;

    // Host-rate left and right in, factor() x count samples per channel out in the last
    // stage's buffers (coreChannel).
    void upsample (const float* left, const float* right, int count) noexcept;

    // Runs the stages from the last to the first, then the fractional-delay trim.
    void downsample (float* left, float* right, int count) noexcept;

    float* coreChannel (int channel) noexcept { return stages[(std::size_t) (numStages - 1)].output (channel); }
    int factor() const noexcept { return 1 << numStages; }

    // The whole delay in host samples, filters plus trim.
    int latencySamples() const noexcept { return latency; }

    int numStages = 1;
    std::array<HalfbandStage, maxStages> stages;
    float rawLatency = 0.0f;
    float fraction = 0.0f;
    float allpassCoeff = 0.0f;

private:
    void applyAllpass (float* samples, int count, int channel) noexcept;

    struct AllpassState
    {
        float previousIn = 0.0f;
        float previousOut = 0.0f;
    };

    std::array<AllpassState, HalfbandStage::numChannels> allpassState {};
    int latency = 0;
};
