#include "DspEngine.h"

#include "FilterDesigners.h"

#include <algorithm>
#include <cmath>

namespace
{
// One-pole smoothing coefficient for a time constant in seconds.
double onePole (double sampleRate, double seconds) noexcept
{
    return std::exp (-1.0 / (sampleRate * seconds));
}

float log2Frequency (float hz) noexcept
{
    return std::log2 (std::max (5.0f, hz));
}
} // namespace

DspEngine::DspEngine()
{
    for (auto& level : levelDb)
        level.store (-100.0f, std::memory_order_relaxed);

    // An engine that is used before the host prepares it runs with these defaults, so
    // every buffer and both oversamplers must already exist.
    prepare (sampleRate, maxBlock);
}

void DspEngine::prepare (double newSampleRate, int maximumBlock)
{
    maxBlock = std::max (1, maximumBlock);

    // Some hosts prepare with a rate of 0 while they scan; every design below divides by it.
    if (std::isfinite (newSampleRate) && newSampleRate > 0.0)
        sampleRate = newSampleRate;

    latency[0] = 0;

    for (int index = 1; index <= 2; ++index)
    {
        auto& oversampler = oversamplers[(size_t) index];
        oversampler.prepare (index, maxBlock);
        latency[(size_t) index] = oversampler.latencySamples();
    }

    if (wetBuffer.getNumChannels() != 2 || wetBuffer.getNumSamples() != maxBlock)
    {
        wetBuffer.setSize (2, maxBlock);
        wetBuffer.clear();
    }

    if (dryRing.getNumChannels() != 2 || dryRing.getNumSamples() != ringLength)
    {
        dryRing.setSize (2, ringLength);
        dryRing.clear();
    }

    powerRing.assign ((size_t) (maxBlock + ringLength), 0.0f);

    // The loudness measurement of the level match: a K-weighting pre-filter.
    kShelf = filters::highShelfCoeffs (sampleRate, 1681.0, 4.0, 0.7071);
    kHighPass = filters::highPassCoeffs (sampleRate, 38.0, 0.5);

    powerCoeff = onePole (sampleRate, 0.4);
    meterCoeff = onePole (sampleRate, 0.3);
    autoGainCoeff = (float) onePole (sampleRate, 0.3);
    peakCoeff = (float) onePole (sampleRate, 0.2);

    firstParams = true;
    learnWindow = std::max<std::int64_t> (1, (std::int64_t) (3.0 * sampleRate));

    reset();
}

void DspEngine::reset()
{
    for (auto* band : { &eqLow, &eqMid, &eqHigh })
        band->reset();

    for (auto* section : { &hpFirst, &hpSecond, &micShelf, &micBell, &tiltPre, &tiltPost })
        section->reset();

    for (auto& oversampler : oversamplers)
        oversampler.reset();

    dryRing.clear();
    dryRingPos = 0;
    eqTick = 0;

    for (auto* states : { &kShelfIn, &kHighPassIn, &kShelfOut, &kHighPassOut })
        for (auto& state : *states)
            state.reset();

    wetPower = dryPower = inputPower = outputPower = 0.0;
    std::fill (powerRing.begin(), powerRing.end(), 0.0f);
    powerRingPos = 0;
    noiseLowpass.fill (0.0f);
    meterPower.fill (0.0);
    autoGainTarget = autoGain = deltaScale = 1.0f;
    autoGainTick = 0;
    inputPeak = gateLevel = 0.0f;
    sumYY = sumXY = sumXX = 0.0;
}

bool DspEngine::setParams (const EngineParams& p) SOLVANE_NONBLOCKING
{
    // Compare clamped with clamped: an out-of-range index must not look like a change on
    // every block (each change resets the whole signal state).
    const auto newOsIndex = std::clamp (p.osIndex, 0, 2);
    const auto newVoice = std::clamp (p.voice, 0, numVoices - 1);

    const auto first = firstParams;
    const auto osChanged = ! first && newOsIndex != osIndex;
    const auto inputChanged = first || p.hpfHz != params.hpfHz || p.micVoicing != params.micVoicing;

    params = p;

    if (first || osChanged)
    {
        osIndex = newOsIndex;
        reset();
        configureStages (true);

        for (int voice = 0; voice < numVoices; ++voice)
            resetStage (voice);

        fadeLength = std::max (1, (int) (0.01 * sampleRate * (double) (1 << osIndex)));
        activeVoice = newVoice;
        fadeRemaining = 0;
    }
    else if (newVoice != activeVoice)
    {
        startVoiceFade (newVoice);
    }

    configureStages (false);
    setGlideTargets (p);

    if (first || osChanged)
    {
        designEqFilters();
        designTiltFilters();
    }

    if (inputChanged)
        designInputFilters();

    firstParams = false;
    return osChanged;
}

void DspEngine::setGlideTargets (const EngineParams& p)
{
    const auto steps = std::max (1, (int) (0.03 * sampleRate));
    const auto eqSteps = std::max (1, steps / eqTickLength);
    const auto tiltSteps = std::max (1, (int) (0.03 * sampleRate * (double) (1 << osIndex)) / eqTickLength);

    auto set = [first = firstParams] (Ramp& ramp, float value, int glideSteps)
    {
        if (first)
            ramp.jump (value);
        else
            ramp.glideTo (value, glideSteps);
    };

    // With the EQ out the bands glide to flat rather than vanishing, so it never clicks.
    set (lowGain, p.eqIn ? p.lowGainDb : 0.0f, eqSteps);
    set (midGain, p.eqIn ? p.midGainDb : 0.0f, eqSteps);
    set (highGain, p.eqIn ? p.highGainDb : 0.0f, eqSteps);
    set (lowFreq, lowFreqLog (p.lowFreqHz, log2Frequency), eqSteps);
    set (midFreq, midFreqLog (p.midFreqHz, log2Frequency), eqSteps);
    set (highFreq, highFreqLog (p.highFreqHz, log2Frequency), eqSteps);

    set (drive, p.driveDb, steps);
    set (compensation, p.compensationDb, steps);
    set (output, p.outputDb, steps);
    set (mix, p.mix, steps);
    set (bypassMix, p.bypass ? 1.0f : 0.0f, steps);
    set (tilt, p.tiltDb, tiltSteps);
}
