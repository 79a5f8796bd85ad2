#include "DspEngine.h"

#include "EngineMath.h"
#include "SimdDispatch.h"
#include "SoftClipper.h"
#include "StereoPair.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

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

SOLVANE_ALSO_FOR_AVX void DspEngine::outputLoop (float* left, float* right, int n, int ringStart) noexcept
{
    using namespace stereo_pair;

    const auto delay = latency[(size_t) osIndex];
    const auto* wetLeft = wetBuffer.getReadPointer (0);
    const auto* wetRight = wetBuffer.getReadPointer (1);
    auto* dryLeft = dryRing.getWritePointer (0);
    auto* dryRight = dryRing.getWritePointer (1);
    auto compGain = compensationGain (compensation.current, decibelsToGain);
    auto outGain = outputGain (output.current, decibelsToGain);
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

    // Settings that hold for the whole block are looked at once, not per sample.
    const auto gliding = compensation.isGliding() || output.isGliding() || mix.isGliding() || bypassMix.isGliding();

    Chain post;

    if (params.hpfPost && params.hpfHz > 0.0f)
    {
        post.add (hpFirst);
        post.add (hpSecond);
    }

    const auto eqRinging = params.eqPost && (eqLow.isRinging() || eqMid.isRinging() || eqHigh.isRinging());

    if (params.eqPost && ! eqRinging)
        addUserEq (post);

    Section shelf, highPass;
    shelf.load (kShelf, kShelfOut[0], kShelfOut[1]);
    highPass.load (kHighPass, kHighPassOut[0], kHighPassOut[1]);

    // Output power and the latency-aligned input power, smoothed side by side.
    PowerPair powers (outputPower, inputPower, p);
    const auto powerScale = _mm_setr_pd (0.5, 1.0);

    auto gain = autoGain;
    auto gainTarget = autoGainTarget;
    auto tick = autoGainTick;
    auto outMeter = meterPower[meterOut];

    // The input power lines up with the delayed wet signal: read it `delay` entries behind.
    const auto ringSize = (int) powerRing.size();
    auto ringRead = ((ringStart - delay) % ringSize + ringSize) % ringSize;
    auto dryWrite = dryRingPos;
    auto dryRead = (dryRingPos - delay + ringLength) % ringLength;

    // Most blocks use none of the optional stages; they run a loop without them.
    const auto plain = ! gliding && post.count == 0 && ! eqRinging && ! noiseOn && params.stereoMode == 0
                       && ! params.delta && mix.current >= 1.0f && bypassMix.current <= 0.0f;

    auto run = [&] (auto everything) __attribute__ ((always_inline))
    {
    constexpr bool full = decltype (everything)::value;

    for (int i = 0; i < n; ++i)
    {
        if (full && gliding)
        {
            if (compensation.advance())
                compGain = compensationGain (compensation.current, decibelsToGain);

            if (output.advance())
                outGain = outputGain (output.current, decibelsToGain);

            mix.advance();
            bypassMix.advance();
        }

        auto w = _mm_mul_ps (_mm_set1_ps (compGain), pair (wetLeft[i], wetRight[i]));

        // Level match on K-weighted power, both sides smoothed over 400 ms.
        const auto k = highPass.process (shelf.process (w));
        powers.add (_mm_unpacklo_pd (sumOfSquares (k), _mm_cvtss_sd (_mm_setzero_pd(), _mm_set_ss (powerRing[(size_t) ringRead]))),
                    powerScale);
        ringRead = ringRead + 1 == ringSize ? 0 : ringRead + 1;

        // The target moves every 16 samples, counted across blocks so the host's block
        // size never changes the sound.
        if (tick == 0)
        {
            const auto out = powers.first();
            const auto in = powers.second();

            if (params.autoLevel == 0)
                gainTarget = 1.0f;
            else if (in > 1e-9 && out > 1e-12)
                gainTarget = std::clamp ((float) std::sqrt (in * followBoost / out), autoGainMin, autoGainMax);
        }

        tick = tick + 1 == autoGainTickLength ? 0 : tick + 1;

        gain = (gain - gainTarget) * autoGainCoeff + gainTarget;

        if (std::abs (gain - gainTarget) < 1e-7f)
            gain = gainTarget;

        if (gain != 1.0f)
            w = _mm_mul_ps (w, _mm_set1_ps (gain));

        if (full && post.count > 0)
            w = post.process (w);

        auto g = leftOf (w);
        auto h = rightOf (w);

        if (full && eqRinging)
            applyUserEq (g, h);

        g *= outGain;
        h *= outGain;

        // Asked per sample: once the gate has closed with the noise off, nothing is drawn
        // for the rest of the block either, so the noise never depends on the block size.
        if (full && noiseOn && (params.noise > 0.0f || gateLevel > 0.0f))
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
        dryLeft[dryWrite] = left[i];
        dryRight[dryWrite] = right[i];
        const auto dl = dryLeft[dryRead];
        const auto dr = dryRight[dryRead];
        dryWrite = (dryWrite + 1) & (ringLength - 1);
        dryRead = (dryRead + 1) & (ringLength - 1);

        // Only the mid (or the side) carries the preamp; the other part stays dry.
        if (full && params.stereoMode != 0)
        {
            const auto mid = params.stereoMode == 1 ? (g + h) * 0.5f : (dl + dr) * 0.5f;
            const auto side = params.stereoMode == 1 ? (dl - dr) * 0.5f : (g - h) * 0.5f;
            g = mid + side;
            h = mid - side;
        }

        if (full && params.delta)
        {
            // What the preamp adds: the wet signal minus the dry scaled to the same power.
            wetPower = smoothPower (wetPower, g, h, p);
            dryPower = smoothPower (dryPower, dl, dr, p);

            if (dryPower > 1e-12)
                deltaScale = (float) std::sqrt (wetPower / dryPower);

            g -= deltaScale * dl;
            h -= deltaScale * dr;
        }
        else if (full && mix.current < 1.0f)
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
        outMeter = smoothPower (outMeter, g, h, m);

        const auto b = bypassMix.current;

        if (! full || b <= 0.0f)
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
    };

    if (plain)
        run (std::false_type {});
    else
        run (std::true_type {});

    post.store();
    shelf.store();
    highPass.store();
    outputPower = powers.first();
    inputPower = powers.second();
    autoGain = gain;
    autoGainTarget = gainTarget;
    autoGainTick = tick;
    meterPower[meterOut] = outMeter;
    dryRingPos = dryWrite;
}
