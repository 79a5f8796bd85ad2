#pragma once

#include "SaturatorStage.h"

#include <array>

// The three stage models of the engine's core and the cross-fade between them when the
// voice changes. Every model that is audible keeps running until its weight reaches zero,
// so a change in the middle of a fade continues from what is heard instead of jumping.
class VoiceStages
{
public:
    static constexpr int numVoices = 3;

    // A new core rate: every model is configured in full and reset; no fade runs.
    void setCoreRate (double coreRate, int voice) noexcept;

    // Every block: the same settings for all three models, each with its own kind.
    void configure (const SaturatorSettings& common) noexcept;

    // Starts a 10 ms cross-fade when voice differs from the active one.
    void selectVoice (int voice) noexcept;

    // One chunk of the core, in place (count up to SaturatorStage::maxBlock).
    void processChunk (float* left, float* right, int count) noexcept;

    // Adds the distortion statistics of all models and clears them in the models.
    void collectStatistics (double& yy, double& xy, double& xx) noexcept;

    int activeVoice = 0;
    int fadeRemaining = 0;
    int fadeLength = 1;

    std::array<SaturatorStage, numVoices> stages;

private:
    void run (SaturatorStage& stage, float* left, float* right, int count) noexcept;
    float weightNow (int voice) const noexcept;

    // The weights each model had when the running fade started; they fall linearly to 0,
    // and the active model takes what the others give up.
    std::array<float, numVoices> fadeFrom { 1.0f, 0.0f, 0.0f };

    alignas (16) float scratch[numVoices][2][SaturatorStage::maxBlock] {};
};
