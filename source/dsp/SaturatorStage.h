#pragma once

#include "Biquad.h"
#include "StageShapers.h"
#include "VoicingPipeline.h"

#include <array>
#include <cstddef>

struct SaturatorSettings
{
    int kind = 0;             // 0 TUBE, 1 IRON, 2 HOT
    int character = 0;        // I, II, III as 0, 1, 2
    double levelRef = 0.125;  // the calibration level as a linear gain
    double drift = 0.0;       // 0..1
    int seed = 1;             // the drift channel 1..32
    bool adaa = false;        // anti-aliased double-precision path (no oversampling)
};

// One preamp stage model: a biased tanh curve with a little memory of its own (supply sag
// for TUBE, core saturation on bass for IRON, a second curve for HOT), a fixed voicing EQ
// and a DC blocker, on two channels with their own component drift.
class SaturatorStage
{
public:
    static constexpr int maxBlock = 64;
    static constexpr int chunkLength = 16; // the engine's chunk at the core rate

    enum Kind
    {
        tube = 0,
        iron = 1,
        hot = 2
    };

    void setSampleRate (double coreRate) noexcept;
    void configure (const SaturatorSettings& s, bool full) noexcept;
    void reset() noexcept;

    // Anti-aliased path, one sample of one channel in double precision.
    float processSample (int channel, float x) noexcept;

    // The same as processSample() on both channels of a block (up to maxBlock samples),
    // side by side, followed by the voicing.
    void processPair (float* left, float* right, int count) noexcept;

    // Oversampled path: the curves of both channels over a block (up to maxBlock samples)
    // in single precision, then voicingBlock.
    void processBlock (float* left, float* right, int count) noexcept;
    void voicingBlock (float* left, float* right, int count) noexcept;

    double shape (const Shaper& s, AdaaState& state, double x) const noexcept;

    // Distortion statistics since the engine last collected them.
    double sumYY = 0.0;
    double sumXY = 0.0;
    double sumXX = 0.0;

    const SaturatorSettings& currentSettings() const noexcept { return settings; }
    bool hasSecondCurve (int channel) const noexcept { return channels[(std::size_t) channel].hasSecond; }
    const Shaper& firstCurve (int channel) const noexcept { return channels[(std::size_t) channel].shaper1; }
    float outputTrim (int channel) const noexcept { return channels[(std::size_t) channel].outTrim; }

    // The TUBE supply sag the envelope currently asks for (1 = none).
    float sag (int channel) const noexcept;

private:
    struct Channel
    {
        Shaper shaper1, shaper2;
        bool hasSecond = false;
        double lfDrive = 1.0;
        float lfDrivef = 1.0f;
        float outTrim = 1.0f;
        float envelope = 0.0f;
        float lfState = 0.0f;
        AdaaState adaa1, adaa2;
        std::array<BiquadState, 3> voicingStates {};
        float dcInput = 0.0f;
        float dcOutput = 0.0f;
    };

    bool countsForStatistics (int channel) noexcept;
    float voice (Channel& ch, float v) noexcept;
    void designVoicing() noexcept;
    VoicingPipeline voicingPipeline() noexcept;

    template <int fixedCount>
    void curves (float* left, float* right, int count) noexcept;

    int statCounter = 0;
    bool shapersStale = true; // reset() put the shapers back to their rest values
    double sampleRate = 96000.0;
    SaturatorSettings settings;
    float levelRefF = 0.125f;
    std::array<Channel, 2> channels;

    std::array<BiquadCoeffs, 3> voicing {};
    int voicingCount = 2;
    float envCoeff = 0.0f;
    float lfCoeff = 0.0f;
    float dcCoeff = 0.0f;
};
