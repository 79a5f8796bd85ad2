#include "DspEngine.h"

#include "EngineMath.h"

#include <algorithm>
#include <cmath>

// The engine's three stage models and the cross-fade between them when the voice changes.

void DspEngine::configureStages (bool full) noexcept
{
    SaturatorSettings settings;
    settings.character = std::clamp (params.character, 0, 2);
    settings.levelRef = levelRef (params.calDbfs, engine_math::levelReference);
    settings.drift = std::clamp ((double) params.drift, 0.0, 1.0);
    settings.seed = params.driftChannel;
    settings.adaa = osIndex == 0;

    for (int voice = 0; voice < numVoices; ++voice)
    {
        auto& stage = stages[(size_t) voice];
        settings.kind = voice;

        if (full)
            stage.setSampleRate (sampleRate * (double) (1 << osIndex));

        stage.configure (settings, full);
    }
}

void DspEngine::resetStage (int voice) noexcept
{
    stages[(size_t) voice].reset();
}

float DspEngine::voiceWeight (int voice) const noexcept
{
    const auto target = voice == activeVoice ? 1.0f : 0.0f;

    if (fadeRemaining <= 0)
        return target;

    return target + (fadeFrom[(size_t) voice] - target) * (float) fadeRemaining / (float) fadeLength;
}

void DspEngine::startVoiceFade (int voice) noexcept
{
    // A change in the middle of a fade starts from the mix that is heard right now; starting
    // from the old voice at full weight would jump under fast automation.
    std::array<float, numVoices> heard {};

    for (int v = 0; v < numVoices; ++v)
        heard[(size_t) v] = voiceWeight (v);

    fadeFrom = heard;

    // A model that is not heard has stale memory; one still fading out keeps its state.
    if (fadeFrom[(size_t) voice] == 0.0f)
        resetStage (voice);

    activeVoice = voice;
    fadeRemaining = fadeLength;
}

void DspEngine::runVoices (float* left, float* right, int count) noexcept
{
    const auto n = std::min (fadeRemaining, count);

    auto fading = [this] (int v) { return v != activeVoice && fadeFrom[(size_t) v] > 0.0f; };

    for (int v = 0; v < numVoices && n > 0; ++v)
    {
        if (! fading (v))
            continue;

        auto* l = fadeScratch[(size_t) v][0].data();
        auto* r = fadeScratch[(size_t) v][1].data();
        std::copy (left, left + n, l);
        std::copy (right, right + n, r);
        runStage (v, l, r, n);
    }

    runStage (activeVoice, left, right, count);

    if (n <= 0)
        return;

    // Each fading model's weight falls linearly from where it started to its last step
    // (1 / fadeLength of it), then it stops; the new model started from a reset.
    const auto scale = 1.0f / (float) fadeLength;

    for (int k = 0; k < n; ++k)
    {
        const auto activeLeft = left[k];
        const auto activeRight = right[k];
        const auto fraction = (float) (fadeRemaining - k) * scale;

        for (int v = 0; v < numVoices; ++v)
        {
            if (! fading (v))
                continue;

            const auto weight = fadeFrom[(size_t) v] * fraction;
            left[k] += (fadeScratch[(size_t) v][0][(size_t) k] - activeLeft) * weight;
            right[k] += (fadeScratch[(size_t) v][1][(size_t) k] - activeRight) * weight;
        }
    }

    fadeRemaining -= n;
}

void DspEngine::runStage (int voice, float* left, float* right, int count) noexcept
{
    auto& stage = stages[(size_t) voice];

    if (stage.currentSettings().adaa)
    {
        stage.processPair (left, right, count);
    }
    else
    {
        stage.processBlock (left, right, count);
        stage.voicingBlock (left, right, count);
    }
}

void DspEngine::collectStageStatistics() noexcept
{
    // Every model that ran counts, so a fade contributes both.
    for (auto& stage : stages)
    {
        sumYY += stage.sumYY;
        sumXY += stage.sumXY;
        sumXX += stage.sumXX;
        stage.sumYY = stage.sumXY = stage.sumXX = 0.0;
    }
}
