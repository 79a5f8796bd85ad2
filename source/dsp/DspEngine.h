#pragma once

#include "Biquad.h"
#include "EngineMath.h"
#include "EngineParams.h"
#include "Oversampler.h"
#include "Ramp.h"
#include "SaturatorStage.h"
#include "StereoPair.h"
#include "compat/Nonblocking.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

// The audio engine: input stage at the host rate, the saturating core at 1x, 2x or 4x,
// and the output stage at the host rate again, over a stereo pair processed in place.
// Everything is sized in prepare() (and by the constructor, so an engine that was never
// prepared still works with its defaults); setParams() and process() neither lock nor
// allocate.
class DspEngine
{
public:
    DspEngine();

    void prepare (double newSampleRate, int maximumBlock);

    // Takes the block's snapshot; true when the oversampling setting changed, so that the
    // caller reports the new latency.
    bool setParams (const EngineParams& p) SOLVANE_NONBLOCKING;

    // Processes min(count, maxBlock) samples of both arrays in place.
    void process (float* left, float* right, int count) SOLVANE_NONBLOCKING;

    // Delays both arrays in place by the current latency, through the dry ring, so that
    // switching between this and process() keeps the dry history continuous.
    void processBypassed (float* left, float* right, int count) SOLVANE_NONBLOCKING;

    // Clears the signal state; glides, read-outs, learn and the stage settings stay.
    void reset();

    double sampleRate = 48000.0;
    int maxBlock = 512;
    int osIndex = 1;

    // Latency in host samples for each oversampling index; index 0 is always 0.
    std::array<int, 3> latency { 0, 0, 0 };

    // Read-outs for the panel, written on the audio thread: levels in dB against the
    // calibration level (In, Drive, Out) and the distortion estimate in percent.
    enum Meter { meterIn = 0, meterDrive = 1, meterOut = 2 };
    std::array<std::atomic<float>, 3> levelDb;
    std::atomic<float> thdPercent { 0.0f };

    // Learn handshake: the panel raises the request, the engine measures three seconds
    // of raw input and publishes RMS and peak before it raises learnReady.
    std::atomic<bool> learnRequest { false };
    std::atomic<bool> learnReady { false };
    std::atomic<float> learnedRmsDb { -100.0f };
    std::atomic<float> learnedPeakDb { -100.0f };

private:
    friend struct DspEngineTestAccess;

    static constexpr int ringLength = 256; // a power of two: positions wrap with a mask
    static constexpr int numVoices = 3;
    static constexpr int coreChunk = 16;
    static constexpr int eqTickLength = 16;

    // Lifecycle and settings (DspEngine.cpp)
    void setGlideTargets (const EngineParams& p);

    // Filters (DspEngineFilters.cpp)
    void designEqFilters() noexcept;
    void designTiltFilters() noexcept;
    void designInputFilters() noexcept;
    void applyUserEq (float& left, float& right) noexcept;
    void addUserEq (stereo_pair::Chain& chain) noexcept;

    // Input loop and metering (DspEngineProcess.cpp)
    void takeLearnRequest() noexcept;
    static void silenceNonFiniteInput (float* left, float* right, int n) noexcept;
    void inputLoop (const float* left, const float* right, int n) noexcept;
    void inputStretch (const float* left, const float* right, int start, int length) noexcept;
    void measureLearn (float rawLeft, float rawRight) noexcept;
    void updateMeters (int n) noexcept;

    // The raw input pair goes into the dry ring; the pair from `delay` samples ago comes out.
    void passDryRing (float* ringLeft, float* ringRight, float& left, float& right, int delay) noexcept;

    // Core at the oversampled rate (DspEngineCore.cpp)
    void processCore (float* left, float* right, int count) noexcept;

    // Stage models and the voice cross-fade (DspEngineStages.cpp).
    void configureStages (bool full) noexcept;
    void resetStage (int voice) noexcept;
    void startVoiceFade (int voice) noexcept;
    float voiceWeight (int voice) const noexcept;
    void runVoices (float* left, float* right, int count) noexcept;
    void runStage (int voice, float* left, float* right, int count) noexcept;
    void collectStageStatistics() noexcept;

    // Output loop at the host rate (DspEngineOutput.cpp)
    void outputLoop (float* left, float* right, int n, int ringStart) noexcept;
    float noiseSample (int channel, float hum) noexcept;

    std::array<Oversampler, 3> oversamplers;

    juce::AudioBuffer<float> wetBuffer;
    juce::AudioBuffer<float> dryRing;
    std::vector<float> powerRing;
    int powerRingPos = 0;
    int dryRingPos = 0;

    EngineParams params;
    bool firstParams = true;

    Ramp lowGain, midGain, highGain;
    Ramp lowFreq, midFreq, highFreq;
    Ramp drive, compensation, output;
    Ramp tilt, mix, bypassMix;

    // Conversions of glide values and settings, kept while their input stays the same.
    engine_math::Converted<float> driveGain, compensationGain, outputGain;
    engine_math::Converted<float> lowFreqLog, midFreqLog, highFreqLog;
    engine_math::Converted<double> levelRef;

    EqBand eqLow, eqMid, eqHigh;
    StereoBiquad hpFirst, hpSecond;
    StereoBiquad micShelf, micBell;
    StereoBiquad tiltPre, tiltPost;

    int eqTick = 0;

    // The three stage models (TUBE, IRON, HOT) and the voice cross-fade: every model that
    // is still heard fades out from the weight it had when the fade started, over
    // fadeLength core samples, and the active model takes what the others give up.
    std::array<SaturatorStage, numVoices> stages;
    int activeVoice = 0;
    int fadeRemaining = 0;
    int fadeLength = 1;
    std::array<float, numVoices> fadeFrom {};
    std::array<std::array<std::array<float, coreChunk>, 2>, numVoices> fadeScratch {};

    // Level compensation: K-weighting shared by the input and output measurements.
    BiquadCoeffs kShelf, kHighPass;
    std::array<BiquadState, 2> kShelfIn {}, kHighPassIn {}, kShelfOut {}, kHighPassOut {};
    double inputPower = 0.0;
    double outputPower = 0.0;
    double powerCoeff = 0.0;
    float autoGain = 1.0f;
    float autoGainTarget = 1.0f;
    float autoGainCoeff = 0.0f;
    int autoGainTick = 0; // position within the 16-sample update tick, across blocks

    // Delta listening.
    double wetPower = 0.0;
    double dryPower = 0.0;
    float deltaScale = 1.0f;

    // Noise and hum.
    std::uint32_t noiseSeed = 0x1234567u;
    std::array<float, 2> noiseLowpass {};
    double humPhase = 0.0;
    float inputPeak = 0.0f;
    float gateLevel = 0.0f;
    float peakCoeff = 0.0f;

    // Meters and the distortion estimate.
    std::array<double, 3> meterPower {};
    double meterCoeff = 0.0;
    double sumYY = 0.0;
    double sumXY = 0.0;
    double sumXX = 0.0;

    // Learn measurement.
    bool learnActive = false;
    double learnSum = 0.0;
    double learnPeak = 0.0;
    std::int64_t learnCount = 0;
    std::int64_t learnWindow = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DspEngine)
};
