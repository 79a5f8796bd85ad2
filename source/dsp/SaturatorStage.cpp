#include "SaturatorStage.h"

#include "Drift.h"
#include "FastTanh.h"
#include "FilterDesigners.h"

#include <algorithm>
#include <cmath>

#include <emmintrin.h>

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

namespace
{
// Four lanes of one biquad step: lanes 0 and 1 hold the left and right channel of one
// section, lanes 2 and 3 those of the next. Each lane does the arithmetic of
// BiquadState::process, in its order, so the samples come out the same to the bit.
struct LaneSections
{
    __m128 b0, b1, b2, a1, a2, s1, s2;

    __m128 process (__m128 x) noexcept
    {
        const auto y = _mm_add_ps (_mm_mul_ps (b0, x), s1);
        s1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (b1, x), _mm_mul_ps (a1, y)), s2);
        s2 = _mm_sub_ps (_mm_mul_ps (b2, x), _mm_mul_ps (a2, y));
        return y;
    }
};

inline __m128 lanes (float a, float b, float c, float d) noexcept
{
    return _mm_setr_ps (a, b, c, d);
}

inline float lane (__m128 v, int index) noexcept
{
    alignas (16) float values[4];
    _mm_store_ps (values, v);
    return values[index];
}

// Lanes 0 and 1 from `low`, lanes 2 and 3 from `high`.
inline __m128 halves (__m128 low, __m128 high) noexcept
{
    return _mm_shuffle_ps (low, high, _MM_SHUFFLE (3, 2, 1, 0));
}
} // namespace

void SaturatorStage::voicingBlock (float* left, float* right, int count) noexcept
{
    // The voicing is a chain of recursions per channel, which cannot run across time. It
    // runs across channels and sections instead, as a pipeline: while the first section
    // takes sample n (lanes 0, 1), the second takes sample n - 1 (lanes 2, 3); a third
    // section and the DC blocker follow in lanes 2, 3 (their lanes 0, 1 idle).
    if (count <= 0)
        return;

    auto& l = channels[0];
    auto& r = channels[1];
    const auto& c0 = voicing[0];
    const auto& c1 = voicing[1];
    const auto& c2 = voicing[2];
    auto& v0l = l.voicingStates[0];
    auto& v0r = r.voicingStates[0];
    auto& v1l = l.voicingStates[1];
    auto& v1r = r.voicingStates[1];
    auto& v2l = l.voicingStates[2];
    auto& v2r = r.voicingStates[2];

    LaneSections front { lanes (c0.b0, c0.b0, c1.b0, c1.b0), lanes (c0.b1, c0.b1, c1.b1, c1.b1),
                         lanes (c0.b2, c0.b2, c1.b2, c1.b2), lanes (c0.a1, c0.a1, c1.a1, c1.a1),
                         lanes (c0.a2, c0.a2, c1.a2, c1.a2), lanes (v0l.s1, v0r.s1, v1l.s1, v1r.s1),
                         lanes (v0l.s2, v0r.s2, v1l.s2, v1r.s2) };
    LaneSections third { _mm_set1_ps (c2.b0), _mm_set1_ps (c2.b1), _mm_set1_ps (c2.b2), _mm_set1_ps (c2.a1),
                         _mm_set1_ps (c2.a2), lanes (0.0f, 0.0f, v2l.s1, v2r.s1), lanes (0.0f, 0.0f, v2l.s2, v2r.s2) };
    auto dcInput = lanes (0.0f, 0.0f, l.dcInput, r.dcInput);
    auto dcOutput = lanes (0.0f, 0.0f, l.dcOutput, r.dcOutput);
    const auto dc = _mm_set1_ps (dcCoeff);
    const auto withThird = voicingCount == 3;

    // The second section's output of one sample, through the rest, into the arrays.
    auto finish = [&] (__m128 v, int n)
    {
        if (withThird)
            v = third.process (v);

        const auto z = _mm_add_ps (_mm_sub_ps (v, dcInput), _mm_mul_ps (dc, dcOutput));
        dcInput = v;
        dcOutput = z;
        const auto out = _mm_movehl_ps (z, z);
        left[n] = _mm_cvtss_f32 (out);
        right[n] = _mm_cvtss_f32 (_mm_shuffle_ps (out, out, _MM_SHUFFLE (1, 1, 1, 1)));
    };

    // Sample 0 enters the first section alone: the second keeps its memory.
    auto secondS1 = front.s1;
    auto secondS2 = front.s2;
    auto y = front.process (_mm_setr_ps (left[0], right[0], 0.0f, 0.0f));
    front.s1 = halves (front.s1, secondS1);
    front.s2 = halves (front.s2, secondS2);

    for (int n = 1; n < count; ++n)
    {
        y = front.process (_mm_movelh_ps (_mm_setr_ps (left[n], right[n], 0.0f, 0.0f), y));
        finish (y, n - 1);
    }

    // The last sample leaves the second section alone: the first keeps its memory.
    const auto firstS1 = front.s1;
    const auto firstS2 = front.s2;
    y = front.process (_mm_movelh_ps (y, y));
    front.s1 = halves (firstS1, front.s1);
    front.s2 = halves (firstS2, front.s2);
    finish (y, count - 1);

    v0l = { lane (front.s1, 0), lane (front.s2, 0) };
    v0r = { lane (front.s1, 1), lane (front.s2, 1) };
    v1l = { lane (front.s1, 2), lane (front.s2, 2) };
    v1r = { lane (front.s1, 3), lane (front.s2, 3) };

    if (withThird)
    {
        v2l = { lane (third.s1, 2), lane (third.s2, 2) };
        v2r = { lane (third.s1, 3), lane (third.s2, 3) };
    }

    l.dcInput = lane (dcInput, 2);
    r.dcInput = lane (dcInput, 3);
    l.dcOutput = lane (dcOutput, 2);
    r.dcOutput = lane (dcOutput, 3);
}
