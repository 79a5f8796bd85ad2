/*
 * Runs the three stage models of the core and cross-fades between them when the voice changes.
 * setCoreRate configures and resets every model and ends any fade, and configure passes each
 * block's settings to all three. selectVoice starts a fade from the weights heard at that moment.
 * processChunk runs the active model in place; while a fade lasts, it also runs each model still
 * fading out on a copy in scratch and mixes that copy in. activeVoice, fadeFrom, fadeRemaining and
 * fadeLength are the fade state that these methods share.
 */
#include "VoiceStages.h"

#include <algorithm>
#include <cmath>

namespace
{
// Cross-fade length; at a core rate of 48000 it gives fadeLength = 480 samples.
constexpr double fadeSeconds = 0.01;
}

void VoiceStages::setCoreRate (double coreRate, int voice) noexcept
{
    for (auto i = 0; i < numVoices; ++i)
    {
        auto& stage = stages[(size_t) i];
        auto settings = stage.currentSettings();
        // Each model keeps its own index as its kind, and its other current settings are applied
        // again with the true flag, unlike the per-block call in configure.
        settings.kind = i;
        stage.setSampleRate (coreRate);
        stage.configure (settings, true);
        stage.reset();
    }

    // At least one sample, so the divisions by fadeLength in weightNow and processChunk never
    // divide by zero; a rate of 50 gives (int) 0.5 = 0, which is raised to 1.
    fadeLength = std::max (1, (int) (fadeSeconds * coreRate));
    // Clamped to 0..2; with no fade running, only the active model has a start weight of 1.
    activeVoice = std::clamp (voice, 0, numVoices - 1);
    fadeRemaining = 0;
    fadeFrom = { 0.0f, 0.0f, 0.0f };
    fadeFrom[(size_t) activeVoice] = 1.0f;
}

void VoiceStages::configure (const SaturatorSettings& common) noexcept
{
    for (auto i = 0; i < numVoices; ++i)
    {
        auto settings = common;
        settings.kind = i;
        stages[(size_t) i].configure (settings, false);
    }
}

float VoiceStages::weightNow (int voice) const noexcept
{
    const auto target = voice == activeVoice ? 1.0f : 0.0f;

    if (fadeRemaining <= 0)
        return target;

    // The weight moves linearly from the start weight to the target: with fadeRemaining 240 of
    // 480, an inactive model that started at 0.6 sits at 0 + 0.6 × 240 / 480 = 0.3.
    return target + (fadeFrom[(size_t) voice] - target) * (float) fadeRemaining / (float) fadeLength;
}

void VoiceStages::selectVoice (int voice) noexcept
{
    voice = std::clamp (voice, 0, numVoices - 1);

    // Choosing the voice that is already active leaves any running fade as it is.
    if (voice == activeVoice)
        return;

    // Start from the mix that is audible right now, not from the old voice at full weight.
    std::array<float, numVoices> now {};

    for (auto i = 0; i < numVoices; ++i)
        now[(size_t) i] = weightNow (i);

    fadeFrom = now;

    // A model that is not heard has stale memory; one still fading out keeps its state.
    if (fadeFrom[(size_t) voice] == 0.0f)
        stages[(size_t) voice].reset();

    activeVoice = voice;
    // The fade restarts at full length, even when it interrupts one already running.
    fadeRemaining = fadeLength;
}

void VoiceStages::run (SaturatorStage& stage, float* left, float* right, int count) noexcept
{
    // With adaa set, the stage takes one sample at a time per channel; otherwise each channel goes
    // through processBlock, then voicingBlock runs on both.
    if (stage.currentSettings().adaa)
    {
        for (auto i = 0; i < count; ++i)
        {
            left[i] = stage.processSample (0, left[i]);
            right[i] = stage.processSample (1, right[i]);
        }
    }
    else
    {
        stage.processBlock (0, left, count);
        stage.processBlock (1, right, count);
        stage.voicingBlock (left, right, count);
    }
}

void VoiceStages::processChunk (float* left, float* right, int count) noexcept
{
    // Clamped to the length of the scratch buffers. n is how much of the chunk still lies inside
    // the fade: 100 remaining in a 256-sample chunk gives n = 100, and samples 100 onward are the
    // active model alone.
    count = std::min (count, SaturatorStage::maxBlock);
    const auto n = std::min (fadeRemaining, count);

    if (n > 0)
    {
        for (auto v = 0; v < numVoices; ++v)
        {
            // A model with a start weight of zero is neither run nor mixed, so its state stays
            // untouched.
            if (v == activeVoice || fadeFrom[(size_t) v] == 0.0f)
                continue;

            auto* l = scratch[v][0];
            auto* r = scratch[v][1];
            // The fading model gets a copy of the dry input, made before the active model
            // overwrites left and right in place.
            std::copy (left, left + n, l);
            std::copy (right, right + n, r);
            run (stages[(size_t) v], l, r, n);
        }
    }

    run (stages[(size_t) activeVoice], left, right, count);

    if (n <= 0)
        return;

    const auto toWeight = 1.0f / (float) fadeLength;

    for (auto k = 0; k < n; ++k)
    {
        // Weights relative to the active model's own output, so two models fading out
        // at once both pull from the same reference.
        const auto activeLeft = left[k];
        const auto activeRight = right[k];
        // fraction falls by 1/fadeLength per sample. The output is active + (other − active) ×
        // from × fraction, so a single model fading out at weight w gives (1 − w) × active + w ×
        // other.
        const auto fraction = (float) (fadeRemaining - k) * toWeight;

        for (auto v = 0; v < numVoices; ++v)
        {
            const auto from = fadeFrom[(size_t) v];

            if (v == activeVoice || from == 0.0f)
                continue;

            const auto w = from * fraction;
            left[k] += (scratch[v][0][k] - activeLeft) * w;
            right[k] += (scratch[v][1][k] - activeRight) * w;
        }
    }

    fadeRemaining -= n;

    // At the end of the fade, the start weights return to the active model alone, as setCoreRate
    // leaves them.
    if (fadeRemaining == 0)
    {
        fadeFrom = { 0.0f, 0.0f, 0.0f };
        fadeFrom[(size_t) activeVoice] = 1.0f;
    }
}

void VoiceStages::collectStatistics (double& yy, double& xy, double& xx) noexcept
{
    for (auto& stage : stages)
    {
        yy += stage.sumYY;
        xy += stage.sumXY;
        xx += stage.sumXX;
        // Cleared after reading, so each call passes on only what has gathered since the last
        // call; the caller's totals are added to, not overwritten.
        stage.sumYY = stage.sumXY = stage.sumXX = 0.0;
    }
}
