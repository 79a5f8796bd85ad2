#include "SaturatorStage.h"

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
constexpr float sagDepth = 0.04f;
constexpr double envelopeSeconds = 0.03;
constexpr double dcBlockerHz = 5.0;

inline float sagFor (float envelope) noexcept
{
    return 1.0f / (std::max (envelope - sagThreshold, 0.0f) * sagDepth + 1.0f);
}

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

    const auto changed = full || s.kind != settings.kind || s.character != settings.character;

    // The engine configures every stage every block; with nothing new there is nothing to do.
    if (! changed && ! shapersStale && s.levelRef == settings.levelRef && s.drift == settings.drift
        && s.seed == settings.seed && s.adaa == settings.adaa)
        return;

    shapersStale = false;
    settings = s;
    settings.kind = std::clamp (s.kind, 0, 2);
    settings.character = std::clamp (s.character, 0, 2);
    levelRefF = (float) settings.levelRef;

    const auto character = (size_t) settings.character;

    for (auto c = 0; c < 2; ++c)
    {
        auto& ch = channels[(size_t) c];
        const auto draws = driftDraws (settings.seed, c, settings.drift);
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

    lfCoeff = (float) std::exp (-twoPi * ironLfHz[character] / sampleRate);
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

    voicingCount = voicing[2].isIdentity() ? 2 : 3;
    dcCoeff = (float) std::exp (-twoPi * dcBlockerHz / fs);
}

void SaturatorStage::reset() noexcept
{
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

    statCounter = (statCounter + 1) & 3;
    return statCounter == 0;
}

float SaturatorStage::voice (Channel& ch, float v) noexcept
{
    for (auto i = 0; i < voicingCount; ++i)
        v = ch.voicingStates[(size_t) i].process (voicing[(size_t) i], v);

    const auto z = v - ch.dcInput + dcCoeff * ch.dcOutput;
    ch.dcInput = v;
    ch.dcOutput = z;
    return z;
}

float SaturatorStage::processSample (int channel, float x) noexcept
{
    auto& ch = channels[(size_t) channel];
    const auto counts = countsForStatistics (channel);
    const auto xn = (double) x / settings.levelRef;
    double y = 0.0;
    double plain = 0.0;

    switch (settings.kind)
    {
        case tube:
        {
            const auto magnitude = std::abs (xn);
            ch.envelope = (float) std::max ((1.0 - envCoeff) * magnitude + envCoeff * ch.envelope, magnitude);
            const auto s = (double) sagFor (ch.envelope);
            y = shape (ch.shaper1, ch.adaa1, s * xn) / s;

            if (counts)
                plain = shapePlain (ch.shaper1, s * xn) / s;
            break;
        }

        case iron:
        {
            const auto y1 = shape (ch.shaper1, ch.adaa1, xn);
            ch.lfState = (float) ((1.0 - lfCoeff) * y1 + lfCoeff * ch.lfState);
            const auto core = std::tanh (ch.lfDrive * ch.lfState) / ch.lfDrive - ch.lfState;
            y = y1 + core;

            if (counts)
                plain = shapePlain (ch.shaper1, xn) + core;
            break;
        }

        default:
        {
            y = shape (ch.shaper1, ch.adaa1, xn);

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
        sumYY += plain * plain;
        sumXY += plain * xn;
        sumXX += xn * xn;
    }

    return voice (ch, (float) (y * settings.levelRef * ch.outTrim));
}

void SaturatorStage::processBlock (int channel, float* samples, int count) noexcept
{
    count = std::min (count, maxBlock);

    auto& ch = channels[(size_t) channel];
    alignas (16) float xn[maxBlock];
    alignas (16) float arg[maxBlock] {}; // zeroed: GCC cannot tell that only written elements are read
    alignas (16) float y[maxBlock];
    alignas (16) float aux[maxBlock];

    const auto toUnit = 1.0f / levelRefF;

    for (auto i = 0; i < count; ++i)
        xn[i] = samples[i] * toUnit;

    const auto& s1 = ch.shaper1;

    switch (settings.kind)
    {
        case tube:
        {
            // The envelope is a recursion; the curve after it runs four-wide.
            auto envelope = ch.envelope;
            const auto hold = envCoeff;
            const auto follow = 1.0f - envCoeff;

            auto highest = 0.0f;

            for (auto i = 0; i < count; ++i)
            {
                const auto magnitude = std::abs (xn[i]);
                envelope = std::max (follow * magnitude + hold * envelope, magnitude);
                aux[i] = envelope;
                highest = std::max (highest, envelope);
            }

            ch.envelope = envelope;

            // Below 6 dB over the calibration level the supply does not sag: the sag is
            // exactly 1, and multiplying and dividing by it changes nothing.
            if (highest > sagThreshold)
            {
                for (auto i = 0; i < count; ++i)
                    aux[i] = sagFor (aux[i]);

                for (auto i = 0; i < count; ++i)
                    arg[i] = s1.kf * (aux[i] * xn[i]) + s1.bf;

                tanhBlock (arg, y, count);

                for (auto i = 0; i < count; ++i)
                    y[i] = (y[i] - s1.tbf) * s1.normf / aux[i];
            }
            else
            {
                for (auto i = 0; i < count; ++i)
                    arg[i] = s1.kf * xn[i] + s1.bf;

                tanhBlock (arg, y, count);

                for (auto i = 0; i < count; ++i)
                    y[i] = (y[i] - s1.tbf) * s1.normf;
            }
            break;
        }

        case iron:
        {
            for (auto i = 0; i < count; ++i)
                arg[i] = s1.kf * xn[i] + s1.bf;

            tanhBlock (arg, y, count);

            for (auto i = 0; i < count; ++i)
                y[i] = (y[i] - s1.tbf) * s1.normf;

            auto lf = ch.lfState;
            const auto hold = lfCoeff;
            const auto follow = 1.0f - lfCoeff;

            for (auto i = 0; i < count; ++i)
            {
                lf = follow * y[i] + hold * lf;
                aux[i] = lf;
            }

            ch.lfState = lf;

            for (auto i = 0; i < count; ++i)
                arg[i] = ch.lfDrivef * aux[i];

            tanhBlock (arg, arg, count);

            const auto toCore = 1.0f / ch.lfDrivef;

            for (auto i = 0; i < count; ++i)
                y[i] += arg[i] * toCore - aux[i];
            break;
        }

        default:
        {
            for (auto i = 0; i < count; ++i)
                arg[i] = s1.kf * xn[i] + s1.bf;

            tanhBlock (arg, y, count);

            for (auto i = 0; i < count; ++i)
                y[i] = (y[i] - s1.tbf) * s1.normf;

            if (ch.hasSecond)
            {
                const auto& s2 = ch.shaper2;

                for (auto i = 0; i < count; ++i)
                    arg[i] = s2.kf * y[i] + s2.bf;

                tanhBlock (arg, y, count);

                for (auto i = 0; i < count; ++i)
                    y[i] = (y[i] - s2.tbf) * s2.normf;
            }
            break;
        }
    }

    if (channel == 0)
    {
        // Same every-fourth-sample rule as the per-sample path, without a branch per sample.
        for (auto i = (3 - statCounter) & 3; i < count; i += 4)
        {
            sumYY += (double) y[i] * y[i];
            sumXY += (double) y[i] * xn[i];
            sumXX += (double) xn[i] * xn[i];
        }

        statCounter = (statCounter + count) & 3;
    }

    const auto toOutput = levelRefF * ch.outTrim;

    for (auto i = 0; i < count; ++i)
        samples[i] = y[i] * toOutput;
}

void SaturatorStage::voicingBlock (float* left, float* right, int count) noexcept
{
    if (count <= 0)
        return;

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
    pipeline.store();
}

VoicingPipeline SaturatorStage::voicingPipeline() noexcept
{
    auto& l = channels[0];
    auto& r = channels[1];
    return { voicing, voicingCount, l.voicingStates, r.voicingStates, l.dcInput, r.dcInput, l.dcOutput, r.dcOutput, dcCoeff };
}
