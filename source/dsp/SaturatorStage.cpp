/*
 * Saturates a stereo signal with one of three curve families: tube, iron, and a default kind that
 * can chain a second curve. Each channel is built from its own drift draws, and the result is then
 * voiced by up to three biquads and a 5 Hz DC blocker. processSample shapes one sample,
 * anti-aliased or not, and voices it. processBlock runs the plain curves over a block and leaves
 * the voicing to voicingBlock, and both paths add to the same channel-0 sums every fourth sample
 * through statCounter. setSampleRate must come before configure, which designs from sampleRate,
 * and reset makes the next configure rebuild the shapers.
 */
#include "SaturatorStage.h"
#include "SimdDispatch.h"

#include "Drift.h"
#include "FastTanh.h"
#include "FilterDesigners.h"
#include "StereoPair.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;

// The TUBE supply starts to sag 6 dB over the calibration level.
constexpr float sagThreshold = 2.0f;
// Each unit of envelope above the threshold adds 0.04 to the divisor of the sag.
constexpr float sagDepth = 0.04f;
constexpr double envelopeSeconds = 0.03;
constexpr double dcBlockerHz = 5.0;

// Example: an envelope of 4.5 is 2.5 over the threshold, which gives 1 / 1.1 ≈ 0.909. At or below
// 2 the result is exactly 1.
inline float sagFor (float envelope) noexcept
{
    return 1.0f / (std::max (envelope - sagThreshold, 0.0f) * sagDepth + 1.0f);
}

// Only a state that already holds an input is re-anchored; an unused state has nothing to correct.
void reanchor (const Shaper& shaper, AdaaState& state) noexcept
{
    if (state.valid)
        state.previousIntegral = shapeIntegral (shaper, state.previousInput);
}
} // namespace

void SaturatorStage::setSampleRate (double coreRate) noexcept
{
    sampleRate = coreRate;
}

void SaturatorStage::configure (const SaturatorSettings& s, bool full) noexcept
{
    using namespace stage_constants;

    // A new kind, a new character or a full configure needs new voicing filters; changes to the
    // other fields only rebuild the shapers.
    const auto changed = full || s.kind != settings.kind || s.character != settings.character;

    // The engine configures every stage every block; with nothing new there is nothing to do.
    if (! changed && ! shapersStale && s.levelRef == settings.levelRef && s.drift == settings.drift
        && s.seed == settings.seed && s.adaa == settings.adaa)
        return;

    shapersStale = false;
    settings = s;
    // The stored kind is clamped so that it always falls into one of the three cases of the
    // switches.
    settings.kind = std::clamp (s.kind, 0, 2);
    settings.character = std::clamp (s.character, 0, 2);
    // The block path works in float and reads this copy.
    levelRefF = (float) settings.levelRef;

    const auto character = (size_t) settings.character;

    for (auto c = 0; c < 2; ++c)
    {
        auto& ch = channels[(size_t) c];
        // Each channel draws with its own index, so left and right can get different curves and
        // trims from the same seed.
        const auto draws = driftDraws (settings.seed, c, settings.drift);
        // This is kept before hasSecond is cleared, to decide below whether adaa2 still belongs to
        // a curve that was running.
        const auto hadSecond = ch.hasSecond;
        ch.outTrim = (float) draws.outTrim;
        ch.hasSecond = false;

        switch (settings.kind)
        {
            case tube:
                ch.shaper1 = makeShaper (draws.gainMul * tubeDrive[character], draws.biasOffset + tubeBias[character]);
                break;

            case iron:
                ch.shaper1 = makeShaper (draws.gainMul * ironDrive, draws.biasOffset);
                ch.lfDrive = draws.gainMul * ironLfDrive[character];
                ch.lfDrivef = (float) ch.lfDrive;
                break;

            default:
                ch.shaper1 = makeShaper (draws.gainMul * hotDrive, draws.biasOffset + hotBias);
                // The default kind chains a second curve only for character 1 and 2.
                ch.hasSecond = character > 0;

                if (ch.hasSecond)
                    ch.shaper2 = makeShaper (draws.gainMul * hotSecondDrive[character],
                                             draws.biasOffset + hotSecondBias[character]);
                break;
        }

        // The anti-aliased path divides the change of the antiderivative since the last
        // input by the change of the input: the remembered value must come from the curve
        // now in use, or the first sample after a change of curve is a spike. A second curve
        // that was not running has no memory worth keeping.
        reanchor (ch.shaper1, ch.adaa1);

        if (ch.hasSecond && hadSecond)
            reanchor (ch.shaper2, ch.adaa2);
        else
            ch.adaa2 = AdaaState {};
    }

    if (changed)
        designVoicing();

    // This is the one-pole low-pass coefficient of the iron low-frequency path. It is recomputed
    // on every configure that passes the early return, whatever the kind.
    lfCoeff = (float) std::exp (-twoPi * ironLfHz[character] / sampleRate);
    // At 96 kHz this is exp(-1/2880) ≈ 0.99965, which makes the envelope fall with a 30 ms time
    // constant.
    envCoeff = (float) std::exp (-1.0 / (envelopeSeconds * sampleRate));
}

void SaturatorStage::designVoicing() noexcept
{
    using namespace filters;
    const auto fs = sampleRate;

    switch (settings.kind)
    {
        case tube:
            voicing = { peakCoeffs (fs, 100.0, 0.3, 0.7),
                        highShelfCoeffs (fs, 16000.0, -0.5, 0.5),
                        highPass1Coeffs (fs, 7.0) };
            break;

        case iron:
            voicing = { peakCoeffs (fs, 40.0, settings.character == 2 ? 0.8 : 0.5, 1.0),
                        highShelfCoeffs (fs, 14000.0, -1.0, 0.5),
                        BiquadCoeffs {} };
            break;

        default:
            voicing = { peakCoeffs (fs, 3000.0, 1.0, 0.8),
                        highPass1Coeffs (fs, 15.3),
                        BiquadCoeffs {} };
            break;
    }

    // A third section that is identity is skipped, so voice and the pipeline run only the sections
    // that change the signal.
    voicingCount = voicing[2].isIdentity() ? 2 : 3;
    // At 96 kHz this is exp(-2π·5/96000) ≈ 0.99967.
    dcCoeff = (float) std::exp (-twoPi * dcBlockerHz / fs);
}

void SaturatorStage::reset() noexcept
{
    // Because the flag is set, the next configure rebuilds the shapers emptied here, even if the
    // settings are the same.
    shapersStale = true;

    for (auto& ch : channels)
    {
        ch.shaper1 = Shaper {};
        ch.shaper2 = Shaper {};
        ch.hasSecond = false;
        ch.lfDrive = 1.0;
        ch.lfDrivef = 1.0f;
        ch.outTrim = 1.0f;
        ch.envelope = 0.0f;
        ch.lfState = 0.0f;
        ch.adaa1 = AdaaState {};
        ch.adaa2 = AdaaState {};
        // Only the filter states are cleared; the voicing coefficients stay as they were designed.
        ch.voicingStates = {};
        ch.dcInput = 0.0f;
        ch.dcOutput = 0.0f;
    }
}

float SaturatorStage::sag (int channel) const noexcept
{
    return sagFor (channels[(size_t) channel].envelope);
}

double SaturatorStage::shape (const Shaper& s, AdaaState& state, double x) const noexcept
{
    return settings.adaa ? shapeAntialiased (s, state, x) : shapePlain (s, x);
}

bool SaturatorStage::countsForStatistics (int channel) noexcept
{
    // One channel in four samples is plenty for a read-out; the counter wraps so it never overflows.
    if (channel != 0)
        return false;

    // The counter runs 0, 1, 2, 3 and returns true when it wraps to 0, so the fourth, eighth and
    // later channel-0 calls are counted.
    statCounter = (statCounter + 1) & 3;
    return statCounter == 0;
}

float SaturatorStage::voice (Channel& ch, float v) noexcept
{
    for (auto i = 0; i < voicingCount; ++i)
        v = ch.voicingStates[(size_t) i].process (voicing[(size_t) i], v);

    // This is a first-order DC blocker run after all the voicing sections: z = v - previous v +
    // dcCoeff · previous z.
    const auto z = v - ch.dcInput + dcCoeff * ch.dcOutput;
    ch.dcInput = v;
    ch.dcOutput = z;
    return z;
}

float SaturatorStage::processSample (int channel, float x) noexcept
{
    auto& ch = channels[(size_t) channel];
    const auto counts = countsForStatistics (channel);
    // The curves work on the input scaled to the calibration level. The result is scaled back by
    // levelRef and the channel's output trim before voicing.
    const auto xn = (double) x / settings.levelRef;
    double y = 0.0;
    double plain = 0.0;

    switch (settings.kind)
    {
        case tube:
        {
            const auto magnitude = std::abs (xn);
            // The envelope jumps up to a louder sample at once and falls with envCoeff.
            ch.envelope = (float) std::max ((1.0 - envCoeff) * magnitude + envCoeff * ch.envelope, magnitude);
            const auto s = (double) sagFor (ch.envelope);
            // The sag lowers the drive into the curve, and dividing by it restores the level: with
            // s = 0.909, a normalised input of 3 enters the curve as about 2.73.
            y = shape (ch.shaper1, ch.adaa1, s * xn) / s;

            if (counts)
                plain = shapePlain (ch.shaper1, s * xn) / s;
            break;
        }

        case iron:
        {
            const auto y1 = shape (ch.shaper1, ch.adaa1, xn);
            ch.lfState = (float) ((1.0 - lfCoeff) * y1 + lfCoeff * ch.lfState);
            // For small lfState, tanh(d·l)/d ≈ l, so core stays near 0. With lfDrive 2 and lfState
            // 0.5 it is tanh(1)/2 - 0.5 ≈ -0.119, which pulls large low-frequency swings in.
            const auto core = std::tanh (ch.lfDrive * ch.lfState) / ch.lfDrive - ch.lfState;
            y = y1 + core;

            if (counts)
                plain = shapePlain (ch.shaper1, xn) + core;
            break;
        }

        default:
        {
            y = shape (ch.shaper1, ch.adaa1, xn);

            // The second curve takes the first curve's output, which is already at the normalised
            // scale, and keeps its own anti-aliasing state.
            if (ch.hasSecond)
                y = shape (ch.shaper2, ch.adaa2, y);

            if (counts)
            {
                plain = shapePlain (ch.shaper1, xn);

                if (ch.hasSecond)
                    plain = shapePlain (ch.shaper2, plain);
            }
            break;
        }
    }

    if (counts)
    {
        // All three sums come from the plain curve on channel 0 only, so both paths add the same
        // quantities.
        sumYY += plain * plain;
        sumXY += plain * xn;
        sumXX += xn * xn;
    }

    return voice (ch, (float) (y * settings.levelRef * ch.outTrim));
}

template <int fixedCount>
__attribute__ ((always_inline)) inline void SaturatorStage::curves (float* left, float* right, int count) noexcept
{
    // When fixedCount is given, every loop below runs a length known at compile time.
    if constexpr (fixedCount > 0)
        count = fixedCount;

    if (count <= 0)
        return;

    float* samples[2] = { left, right };
    // The scratch buffers are maxBlock long per channel; for the variable-length case,
    // processBlock limits count to maxBlock.
    alignas (16) float xn[2][maxBlock];
    alignas (16) float arg[2][maxBlock] {}; // zeroed: GCC cannot tell that only written elements are read
    alignas (16) float y[2][maxBlock];
    alignas (16) float aux[2][maxBlock];

    // This is one division per block; each sample is then multiplied.
    const auto toUnit = 1.0f / levelRefF;

    for (int c = 0; c < 2; ++c)
        for (auto i = 0; i < count; ++i)
            xn[c][i] = samples[c][i] * toUnit;

    // The envelope and the low-frequency state are recursions: both channels run side by
    // side in one register (the same float arithmetic per lane), so each waits half as long.
    auto recurse = [count] (float& leftState, float& rightState, float hold, float follow, const float* inLeft,
                            const float* inRight, float* outLeft, float* outRight, bool envelope)
    {
        auto state = stereo_pair::pair (leftState, rightState);
        const auto h = _mm_set1_ps (hold);
        const auto f = _mm_set1_ps (follow);
        const auto sign = _mm_set1_ps (-0.0f);

        for (auto i = 0; i < count; ++i)
        {
            auto in = stereo_pair::pair (inLeft[i], inRight[i]);

            if (envelope)
            {
                in = _mm_andnot_ps (sign, in);
                // This matches the per-sample envelope: it takes the absolute value, rises
                // instantly through the max, and falls with hold.
                state = _mm_max_ps (_mm_add_ps (_mm_mul_ps (f, in), _mm_mul_ps (h, state)), in);
            }
            else
            {
                state = _mm_add_ps (_mm_mul_ps (f, in), _mm_mul_ps (h, state));
            }

            outLeft[i] = stereo_pair::leftOf (state);
            outRight[i] = stereo_pair::rightOf (state);
        }

        // The last lane values become the channels' states for the next block.
        leftState = stereo_pair::leftOf (state);
        rightState = stereo_pair::rightOf (state);
    };

    switch (settings.kind)
    {
        case tube:
        {
            // aux receives the envelope of each sample; in the sag branch it is then overwritten
            // with the sag itself.
            recurse (channels[0].envelope, channels[1].envelope, envCoeff, 1.0f - envCoeff, xn[0], xn[1], aux[0], aux[1], true);

            for (int c = 0; c < 2; ++c)
            {
                const auto& s1 = channels[(size_t) c].shaper1;
                auto highest = 0.0f;

                for (auto i = 0; i < count; ++i)
                    highest = std::max (highest, aux[c][i]);

                // Below 6 dB over the calibration level the supply does not sag: the sag is
                // exactly 1, and multiplying and dividing by it changes nothing.
                if (highest > sagThreshold)
                {
                    for (auto i = 0; i < count; ++i)
                        aux[c][i] = sagFor (aux[c][i]);

                    for (auto i = 0; i < count; ++i)
                        arg[c][i] = s1.kf * (aux[c][i] * xn[c][i]) + s1.bf;

                    // Each curve is one tanhBlock pass between two element-wise loops that use the
                    // shaper's fields; here the result is also divided by the sag.
                    tanhBlock (arg[c], y[c], count);

                    for (auto i = 0; i < count; ++i)
                        y[c][i] = (y[c][i] - s1.tbf) * s1.normf / aux[c][i];
                }
                else
                {
                    for (auto i = 0; i < count; ++i)
                        arg[c][i] = s1.kf * xn[c][i] + s1.bf;

                    tanhBlock (arg[c], y[c], count);

                    for (auto i = 0; i < count; ++i)
                        y[c][i] = (y[c][i] - s1.tbf) * s1.normf;
                }
            }
            break;
        }

        case iron:
        {
            for (int c = 0; c < 2; ++c)
            {
                const auto& s1 = channels[(size_t) c].shaper1;

                for (auto i = 0; i < count; ++i)
                    arg[c][i] = s1.kf * xn[c][i] + s1.bf;

                tanhBlock (arg[c], y[c], count);

                for (auto i = 0; i < count; ++i)
                    y[c][i] = (y[c][i] - s1.tbf) * s1.normf;
            }

            // aux receives the low-passed first-curve output, and each channel's lfState carries
            // over.
            recurse (channels[0].lfState, channels[1].lfState, lfCoeff, 1.0f - lfCoeff, y[0], y[1], aux[0], aux[1], false);

            for (int c = 0; c < 2; ++c)
            {
                const auto drive = channels[(size_t) c].lfDrivef;

                for (auto i = 0; i < count; ++i)
                    arg[c][i] = drive * aux[c][i];

                // tanh runs in place on arg, and then the linear part is subtracted, as core is in
                // processSample.
                tanhBlock (arg[c], arg[c], count);

                const auto toCore = 1.0f / drive;

                for (auto i = 0; i < count; ++i)
                    y[c][i] += arg[c][i] * toCore - aux[c][i];
            }
            break;
        }

        default:
        {
            for (int c = 0; c < 2; ++c)
            {
                const auto& ch = channels[(size_t) c];
                const auto& s1 = ch.shaper1;

                for (auto i = 0; i < count; ++i)
                    arg[c][i] = s1.kf * xn[c][i] + s1.bf;

                tanhBlock (arg[c], y[c], count);

                for (auto i = 0; i < count; ++i)
                    y[c][i] = (y[c][i] - s1.tbf) * s1.normf;

                if (ch.hasSecond)
                {
                    const auto& s2 = ch.shaper2;

                    for (auto i = 0; i < count; ++i)
                        arg[c][i] = s2.kf * y[c][i] + s2.bf;

                    tanhBlock (arg[c], y[c], count);

                    for (auto i = 0; i < count; ++i)
                        y[c][i] = (y[c][i] - s2.tbf) * s2.normf;
                }
            }
            break;
        }
    }

    // Same every-fourth-sample rule on channel 0 as the per-sample path, without a branch
    // per sample.
    for (auto i = (3 - statCounter) & 3; i < count; i += 4)
    {
        // The first counted index is (3 - statCounter) & 3: with statCounter 0 that is index 3,
        // the fourth sample, just as countsForStatistics would pick.
        sumYY += (double) y[0][i] * y[0][i];
        sumXY += (double) y[0][i] * xn[0][i];
        sumXX += (double) xn[0][i] * xn[0][i];
    }

    // Example: with statCounter 1 and count 6, only index 2 is counted, and the counter ends at (1
    // + 6) & 3 = 3, as six calls of countsForStatistics would leave it.
    statCounter = (statCounter + count) & 3;

    for (int c = 0; c < 2; ++c)
    {
        // The output is scaled as in processSample, but without the voicing, which voicingBlock
        // applies.
        const auto toOutput = levelRefF * channels[(size_t) c].outTrim;

        for (auto i = 0; i < count; ++i)
            samples[c][i] = y[c][i] * toOutput;
    }
}

SOLVANE_ALSO_FOR_AVX void SaturatorStage::processBlock (float* left, float* right, int count) noexcept
{
    // The engine's chunks are almost always whole (or, for one-sample host blocks at 4x,
    // four long): with the length known when compiling, the short loops below need no
    // set-up for odd lengths.
    if (count == chunkLength)
        curves<chunkLength> (left, right, count);
    else if (count == 4)
        curves<4> (left, right, count);
    else
        curves<0> (left, right, std::min (count, maxBlock));
}

SOLVANE_ALSO_FOR_AVX void SaturatorStage::voicingBlock (float* left, float* right, int count) noexcept
{
    if (count <= 0)
        return;

    // The pipeline's outputs lag its inputs by one sample: start takes sample 0, each push returns
    // the result for the sample before it, and finish returns the last one.
    auto pipeline = voicingPipeline();
    pipeline.start (stereo_pair::pair (left[0], right[0]));

    for (int n = 1; n < count; ++n)
    {
        const auto out = pipeline.push (stereo_pair::pair (left[n], right[n]));
        left[n - 1] = stereo_pair::leftOf (out);
        right[n - 1] = stereo_pair::rightOf (out);
    }

    const auto out = pipeline.finish();
    left[count - 1] = stereo_pair::leftOf (out);
    right[count - 1] = stereo_pair::rightOf (out);
    // store runs once, after finish has returned the last sample.
    pipeline.store();
}

VoicingPipeline SaturatorStage::voicingPipeline() noexcept
{
    auto& l = channels[0];
    auto& r = channels[1];
    // Both channels' filter and DC-blocker states go in together with the shared coefficients, so
    // the pipeline filters left and right side by side as pairs.
    return { voicing, voicingCount, l.voicingStates, r.voicingStates, l.dcInput, r.dcInput, l.dcOutput, r.dcOutput, dcCoeff };
}
