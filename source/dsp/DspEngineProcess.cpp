#include "DspEngine.h"
#include "SimdDispatch.h"

#include "EngineMath.h"
#include "StereoPair.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

using namespace engine_math;

void DspEngine::process (float* left, float* right, int count) SOLVANE_NONBLOCKING
{
    const auto n = std::min (count, maxBlock);

    if (n <= 0)
        return;

    takeLearnRequest();
    silenceNonFiniteInput (left, right, n);

    const auto ringStart = powerRingPos;
    inputLoop (left, right, n);

    auto* wetLeft = wetBuffer.getWritePointer (0);
    auto* wetRight = wetBuffer.getWritePointer (1);

    if (osIndex == 0)
    {
        processCore (wetLeft, wetRight, n);
    }
    else
    {
        auto& oversampler = oversamplers[(size_t) osIndex];
        oversampler.upsample (wetLeft, wetRight, n);
        processCore (oversampler.coreChannel (0), oversampler.coreChannel (1), n * oversampler.factor());
        oversampler.downsample (wetLeft, wetRight, n);
    }

    outputLoop (left, right, n, ringStart);

    powerRingPos = (powerRingPos + n) % (int) powerRing.size();
    updateMeters (n);
}

void DspEngine::silenceNonFiniteInput (float* left, float* right, int n) noexcept
{
    // A NaN or infinity from upstream would live on in every filter and ring until the next
    // reset; it is heard as silence instead.
    for (int i = 0; i < n; ++i)
    {
        left[i] = std::isfinite (left[i]) ? left[i] : 0.0f;
        right[i] = std::isfinite (right[i]) ? right[i] : 0.0f;
    }
}

void DspEngine::takeLearnRequest() noexcept
{
    // A request during a running measurement starts it again from the beginning.
    if (learnRequest.exchange (false))
    {
        learnActive = true;
        learnSum = 0.0;
        learnPeak = 0.0;
        learnCount = 0;
    }
}

void DspEngine::inputLoop (const float* left, const float* right, int n) noexcept
{
    for (int start = 0; start < n;)
    {
        // The EQ glides in 16-sample ticks: one redesign serves 16 samples. Without a glide
        // the rest of the block is one stretch with fixed coefficients.
        if (eqTick == 0)
        {
            auto moved = false;

            for (auto* ramp : { &lowGain, &midGain, &highGain, &lowFreq, &midFreq, &highFreq })
                moved = ramp->advance (eqTickLength) || moved;

            if (moved)
                designEqFilters();
        }

        const auto eqGliding = lowGain.isGliding() || midGain.isGliding() || highGain.isGliding()
                               || lowFreq.isGliding() || midFreq.isGliding() || highFreq.isGliding();
        const auto length = eqGliding ? std::min (n - start, eqTickLength - eqTick) : n - start;
        eqTick = (eqTick + length) % eqTickLength;
        inputStretch (left, right, start, length);
        start += length;
    }
}

SOLVANE_ALSO_FOR_AVX void DspEngine::inputStretch (const float* left, const float* right, int start, int length) noexcept
{
    using namespace stereo_pair;

    auto* wetLeft = wetBuffer.getWritePointer (0);
    auto* wetRight = wetBuffer.getWritePointer (1);
    const auto ringSize = (int) powerRing.size();
    auto ringPos = (powerRingPos + start) % ringSize;
    auto gain = driveGain (drive.current, decibelsToGain);
    const auto polarity = _mm_set1_ps (params.phaseInvert ? -0.0f : 0.0f);

    // The pre-stage filters in their order; a ringing EQ band runs on its own (see EqBand).
    Chain filters;
    const auto eqHere = ! params.eqPost;
    const auto eqRinging = eqHere && (eqLow.isRinging() || eqMid.isRinging() || eqHigh.isRinging());

    if (params.micVoicing)
    {
        filters.add (micShelf);
        filters.add (micBell);
    }

    if (! params.hpfPost && params.hpfHz > 0.0f)
    {
        filters.add (hpFirst);
        filters.add (hpSecond);
    }

    if (eqHere && ! eqRinging)
        addUserEq (filters);

    Section shelf, highPass;
    shelf.load (kShelf, kShelfIn[0], kShelfIn[1]);
    highPass.load (kHighPass, kHighPassIn[0], kHighPassIn[1]);

    PowerPair meters (meterPower[meterDrive], meterPower[meterIn], meterCoeff);
    const auto half = _mm_set1_pd (0.5);
    const auto peakHold = peakCoeff;
    auto peak = inputPeak;

    // Most stretches have no filter before the stage, no learn and no drive glide; they run
    // a loop without them.
    const auto plain = filters.count == 0 && ! eqRinging && ! learnActive && ! drive.isGliding();

    auto run = [&] (auto everything) __attribute__ ((always_inline))
    {
        constexpr bool full = decltype (everything)::value;

        for (int i = start; i < start + length; ++i)
        {
            const auto rawLeft = left[i];
            const auto rawRight = right[i];
            const auto raw = pair (rawLeft, rawRight);
            auto v = _mm_xor_ps (raw, polarity);

            if (full && filters.count > 0)
                v = filters.process (v);

            if (full && eqRinging)
            {
                auto l = leftOf (v);
                auto r = rightOf (v);
                applyUserEq (l, r);
                v = pair (l, r);
            }

            // K-weighted input power for the level match, read back latency-aligned later.
            const auto k = highPass.process (shelf.process (v));
            const auto kl = leftOf (k);
            const auto kr = rightOf (k);
            powerRing[(size_t) ringPos] = (kl * kl + kr * kr) * 0.5f;

            const auto rawPeak = std::max (std::abs (rawLeft), std::abs (rawRight));
            peak = std::max (peak * peakHold, rawPeak);

            if (full && learnActive)
                measureLearn (rawLeft, rawRight);

            if (full && drive.advance())
                gain = driveGain (drive.current, decibelsToGain);

            const auto wet = _mm_mul_ps (v, _mm_set1_ps (gain));
            wetLeft[i] = leftOf (wet);
            wetRight[i] = rightOf (wet);

            meters.add (_mm_unpacklo_pd (sumOfSquares (wet), sumOfSquares (raw)), half);

            ringPos = ringPos + 1 == ringSize ? 0 : ringPos + 1;
        }
    };

    if (plain)
        run (std::false_type {});
    else
        run (std::true_type {});

    inputPeak = peak;
    filters.store();
    shelf.store();
    highPass.store();
    meterPower[meterDrive] = meters.first();
    meterPower[meterIn] = meters.second();
}

void DspEngine::measureLearn (float rawLeft, float rawRight) noexcept
{
    ++learnCount;
    learnPeak = std::max (learnPeak, (double) std::max (std::abs (rawLeft), std::abs (rawRight)));
    learnSum += ((double) rawLeft * rawLeft + (double) rawRight * rawRight) * 0.5;

    if (learnCount < learnWindow)
        return;

    // The results go out before the flag, so whoever sees the flag sees these values.
    learnActive = false;
    learnedRmsDb.exchange ((float) (10.0 * std::log10 (learnSum / (double) learnCount + 1e-20)));
    learnedPeakDb.exchange ((float) (20.0 * std::log10 (learnPeak + 1e-10)));
    learnReady.exchange (true);
}

void DspEngine::updateMeters (int n) noexcept
{
    // sqrt (2 x power) is the peak of a sine of that power: 0 dB on the meter is a sine
    // peaking at the calibration level.
    const auto reference = levelRef (params.calDbfs, levelReference);

    for (size_t k = 0; k < levelDb.size(); ++k)
        levelDb[k].store ((float) (20.0 * std::log10 (std::sqrt (2.0 * meterPower[k]) / reference + 1e-9)),
                          std::memory_order_relaxed);

    collectStageStatistics();

    // Only a block with enough input says anything about the distortion; quiet blocks
    // keep adding up until there is.
    if (sumXX > 0.001 * n)
    {
        const auto linear = sumXY * sumXY / sumXX;

        if (linear > 0.0)
            thdPercent.store ((float) (100.0 * std::sqrt (std::max (sumYY - linear, 0.0) / linear)), std::memory_order_relaxed);

        const auto decay = std::exp (-(double) n / (0.3 * sampleRate));
        sumYY *= decay;
        sumXY *= decay;
        sumXX *= decay;
    }
}

void DspEngine::processBypassed (float* left, float* right, int count) SOLVANE_NONBLOCKING
{
    const auto n = std::min (count, maxBlock);
    const auto delay = latency[(size_t) osIndex];
    auto* ringLeft = dryRing.getWritePointer (0);
    auto* ringRight = dryRing.getWritePointer (1);

    for (int i = 0; i < n; ++i)
        passDryRing (ringLeft, ringRight, left[i], right[i], delay);
}

void DspEngine::passDryRing (float* ringLeft, float* ringRight, float& left, float& right, int delay) noexcept
{
    ringLeft[dryRingPos] = left;
    ringRight[dryRingPos] = right;

    const auto readPos = (dryRingPos - delay + ringLength) % ringLength;
    left = ringLeft[readPos];
    right = ringRight[readPos];

    dryRingPos = (dryRingPos + 1) % ringLength;
}
