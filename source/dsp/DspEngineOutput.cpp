#include "DspEngine.h"

#include "EngineMath.h"
#include "SoftClipper.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;

// The automatic gain never corrects by more than this, whatever the measurement says.
constexpr float autoGainMin = 0.125893f;  // -18 dB
constexpr float autoGainMax = 31.622777f; // +30 dB
constexpr int autoGainTickLength = 16;

// Noise and hum only play while there is input above about -70 dBFS, fading with a time
// constant of about 2000 samples.
const float gateThreshold = std::pow (10.0f, -3.5f);
constexpr float gateRate = 0.0005f;
constexpr float gateFloor = 1e-5f;

constexpr float noiseLevel = 0.0014f;
constexpr float humLevel = 0.00025f;
constexpr float noiseLowpassRate = 0.35f;
constexpr float voiceNoiseLevels[] { 1.0f, 0.6f, 1.6f };
constexpr float voiceHumLevels[] { 1.0f, 0.5f, 0.8f };
} // namespace

using namespace engine_math;

float DspEngine::noiseSample (int channel, float hum) noexcept
{
    // One xorshift sequence serves both channels, left first.
    auto s = noiseSeed;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    noiseSeed = s;

    const auto white = (float) (s >> 8) * 0x1.0p-23f - 1.0f;
    auto& lowpass = noiseLowpass[(size_t) channel];
    lowpass += (white - lowpass) * noiseLowpassRate;

    const auto voice = (size_t) std::clamp (params.voice, 0, numVoices - 1);
    return (voiceNoiseLevels[voice] * noiseLevel * lowpass + voiceHumLevels[voice] * humLevel * hum) * params.noise;
}

void DspEngine::outputLoop (float* left, float* right, int n, int ringStart) noexcept
{
    const auto delay = latency[(size_t) osIndex];
    const auto* wetLeft = wetBuffer.getReadPointer (0);
    const auto* wetRight = wetBuffer.getReadPointer (1);
    auto* dryLeft = dryRing.getWritePointer (0);
    auto* dryRight = dryRing.getWritePointer (1);
    auto compGain = decibelsToGain (compensation.current);
    auto outGain = decibelsToGain (output.current);
    const auto m = meterCoeff;
    const auto p = powerCoeff;

    // Follow aims 0.3 x drive dB above the input, so 30 % of the drive's level change stays.
    const auto followBoost = params.autoLevel == 2 ? std::pow (10.0, 0.03 * (double) params.driveDb) : 1.0;

    // Mains hum by rotation: sin th + 0.3 sin 3th at 50 Hz (IRON) or 60 Hz.
    const auto humHz = params.voice == 1 ? 50.0 : 60.0;
    const auto humStep = twoPi * humHz / sampleRate;
    const auto noiseOn = params.noise > 0.0f || gateLevel > 0.0f;
    double humCos = 0.0, humSin = 0.0, stepCos = 1.0, stepSin = 0.0;

    if (noiseOn)
    {
        humCos = std::cos (humPhase);
        humSin = std::sin (humPhase);
        stepCos = std::cos (humStep);
        stepSin = std::sin (humStep);
    }

    // The input power lines up with the delayed wet signal: read it `delay` entries behind.
    const auto ringSize = (int) powerRing.size();
    auto ringRead = ((ringStart - delay) % ringSize + ringSize) % ringSize;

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

        // Level match on K-weighted power, both sides smoothed over 400 ms.
        const auto kl = kHighPassOut[0].process (kHighPass, kShelfOut[0].process (kShelf, g));
        const auto kr = kHighPassOut[1].process (kHighPass, kShelfOut[1].process (kShelf, h));
        outputPower = smoothPower (outputPower, kl, kr, p);
        inputPower = (1.0 - p) * (double) powerRing[(size_t) ringRead] + p * inputPower;
        ringRead = ringRead + 1 == ringSize ? 0 : ringRead + 1;

        // The target moves every 16 samples, counted across blocks so the host's block
        // size never changes the sound.
        const auto tick = autoGainTick == 0;
        autoGainTick = (autoGainTick + 1) % autoGainTickLength;

        if (tick)
        {
            if (params.autoLevel == 0)
                autoGainTarget = 1.0f;
            else if (inputPower > 1e-9 && outputPower > 1e-12)
                autoGainTarget = std::clamp ((float) std::sqrt (inputPower * followBoost / outputPower), autoGainMin, autoGainMax);
        }

        autoGain = (autoGain - autoGainTarget) * autoGainCoeff + autoGainTarget;

        if (std::abs (autoGain - autoGainTarget) < 1e-7f)
            autoGain = autoGainTarget;

        if (autoGain != 1.0f)
        {
            g *= autoGain;
            h *= autoGain;
        }

        if (params.hpfPost && params.hpfHz > 0.0f)
        {
            hpFirst.process (g, h);
            hpSecond.process (g, h);
        }

        if (params.eqPost)
            applyUserEq (g, h);

        g *= outGain;
        h *= outGain;

        // Asked per sample: once the gate has closed with the noise off, nothing is drawn
        // for the rest of the block either, so the noise never depends on the block size.
        if (noiseOn && (params.noise > 0.0f || gateLevel > 0.0f))
        {
            const auto target = inputPeak > gateThreshold && params.noise > 0.0f ? 1.0f : 0.0f;
            gateLevel += (target - gateLevel) * gateRate;

            if (target == 0.0f && gateLevel < gateFloor)
                gateLevel = 0.0f;

            humPhase += humStep;

            if (humPhase > twoPi)
                humPhase -= twoPi;

            const auto c = humCos * stepCos - humSin * stepSin;
            humSin = humSin * stepCos + humCos * stepSin;
            humCos = c;

            const auto s = (float) humSin;
            const auto hum = s + 0.3f * (3.0f * s - 4.0f * s * s * s);

            g += noiseSample (0, hum) * gateLevel;
            h += noiseSample (1, hum) * gateLevel;
        }

        // The dry signal is the host's raw input, delayed by exactly the latency of the
        // wet path, so that dry and wet line up sample for sample.
        auto dl = left[i];
        auto dr = right[i];
        passDryRing (dryLeft, dryRight, dl, dr, delay);

        // Only the mid (or the side) carries the preamp; the other part stays dry.
        if (params.stereoMode != 0)
        {
            const auto mid = params.stereoMode == 1 ? (g + h) * 0.5f : (dl + dr) * 0.5f;
            const auto side = params.stereoMode == 1 ? (dl - dr) * 0.5f : (g - h) * 0.5f;
            g = mid + side;
            h = mid - side;
        }

        if (params.delta)
        {
            // What the preamp adds: the wet signal minus the dry scaled to the same power.
            wetPower = smoothPower (wetPower, g, h, p);
            dryPower = smoothPower (dryPower, dl, dr, p);

            if (dryPower > 1e-12)
                deltaScale = (float) std::sqrt (wetPower / dryPower);

            g -= deltaScale * dl;
            h -= deltaScale * dr;
        }
        else if (mix.current < 1.0f)
        {
            g = dl + (g - dl) * mix.current;
            h = dr + (h - dr) * mix.current;
        }

        if (params.clip)
        {
            g = soft_clipper::process (g);
            h = soft_clipper::process (h);
        }

        // The Out meter shows the processed signal, also while bypass fades it out.
        meterPower[meterOut] = smoothPower (meterPower[meterOut], g, h, m);

        const auto b = bypassMix.current;

        if (b <= 0.0f)
        {
            left[i] = g;
            right[i] = h;
        }
        else
        {
            left[i] = g + (dl - g) * b;
            right[i] = h + (dr - h) * b;
        }
    }
}
