// Sound-quality report: a 0 dBFS sine near 9 kHz and near 15 kHz through each voice at its
// hottest character with the gain at 50 dB, at every oversampling setting. For each it
// prints the aliased energy (everything that is not a harmonic of the tone below half the
// rate) relative to the whole output, and the engine's distortion read-out next to a THD
// measured from the output spectrum.
#include "dsp/DspEngine.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int fftOrder = 15;
constexpr int fftSize = 1 << fftOrder;
constexpr int block = 512;
constexpr int settleSamples = 3 * 48000; // the level match settles within about two seconds
constexpr int guardBins = 6;             // window main lobe around each harmonic

struct Voice
{
    const char* name;
    int voice;
    int character;
};

// The character that drives each voice's curve hardest.
constexpr Voice voices[] = { { "TUBE II", 0, 1 }, { "IRON III", 1, 2 }, { "HOT III", 2, 2 } };

// Odd bins, so no harmonic folds back exactly onto another harmonic's bin.
struct Tone
{
    const char* name;
    int bin;
};

constexpr Tone tones[] = { { "9 kHz", 6143 }, { "15 kHz", 10239 } };

struct Result
{
    double aliasedDb;
    double thdPercent;
    float readOutPercent;
};

Result measure (const Voice& v, const Tone& tone, int os)
{
    // Gain 50 dB on a line input is a drive of 30 dB; Match is the default auto level. The
    // safety clipper is off: it runs at the host rate and would measure itself, not the stage.
    EngineParams p;
    p.voice = v.voice;
    p.character = v.character;
    p.osIndex = os;
    p.driveDb = 30.0f;
    p.compensationDb = -30.0f;
    p.clip = false;

    DspEngine engine;
    engine.prepare (rate, block);

    const auto total = settleSamples + fftSize;
    const auto frequency = tone.bin * rate / fftSize;
    std::vector<float> out ((size_t) total);
    std::vector<float> right ((size_t) block);
    juce::ScopedNoDenormals noDenormals;

    for (int start = 0; start < total; start += block)
    {
        const auto n = std::min (block, total - start);

        for (int i = 0; i < n; ++i)
        {
            const auto x = (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (start + i) / rate);
            out[(size_t) (start + i)] = x;
            right[(size_t) i] = x;
        }

        engine.setParams (p);
        engine.process (out.data() + start, right.data(), n);
    }

    // Blackman-Harris window: side lobes far below anything measured here.
    std::vector<float> data (2 * fftSize, 0.0f);

    for (int i = 0; i < fftSize; ++i)
    {
        const auto phase = 2.0 * juce::MathConstants<double>::pi * i / (fftSize - 1);
        const auto w = 0.35875 - 0.48829 * std::cos (phase) + 0.14128 * std::cos (2 * phase) - 0.01168 * std::cos (3 * phase);
        data[(size_t) i] = (float) (w * out[(size_t) (settleSamples + i)]);
    }

    juce::dsp::FFT fft (fftOrder);
    fft.performFrequencyOnlyForwardTransform (data.data());

    std::vector<bool> harmonic ((size_t) fftSize / 2, false);
    std::vector<double> harmonicEnergy;

    for (int h = 1; h * tone.bin < fftSize / 2; ++h)
    {
        double energy = 0.0;

        for (int b = h * tone.bin - guardBins; b <= h * tone.bin + guardBins; ++b)
        {
            if (b > 0 && b < fftSize / 2)
            {
                harmonic[(size_t) b] = true;
                energy += (double) data[(size_t) b] * data[(size_t) b];
            }
        }

        harmonicEnergy.push_back (energy);
    }

    double total2 = 0.0, aliased = 0.0;

    // DC and the lowest bins hold only the DC blocker's leftovers.
    for (int b = guardBins + 1; b < fftSize / 2; ++b)
    {
        const auto e = (double) data[(size_t) b] * data[(size_t) b];
        total2 += e;

        if (! harmonic[(size_t) b])
            aliased += e;
    }

    double overtones = 0.0;

    for (size_t h = 1; h < harmonicEnergy.size(); ++h)
        overtones += harmonicEnergy[h];

    Result r;
    r.aliasedDb = 10.0 * std::log10 (aliased / total2 + 1e-30);
    r.thdPercent = 100.0 * std::sqrt (overtones / harmonicEnergy[0]);
    r.readOutPercent = engine.thdPercent.load();
    return r;
}
} // namespace

int main()
{
    const char* osNames[] = { "1x (ADAA)", "2x", "4x" };

    std::printf ("SOLVANE sound-quality report: 0 dBFS sine, gain 50 dB (drive +30 dB), auto level Match,\n"
                 "clipper off, 48 kHz, %d-point FFT with Blackman-Harris window.\n"
                 "aliased: energy outside the harmonics below 24 kHz, relative to the whole output.\n\n",
                 fftSize);
    std::printf ("%-9s %-7s %-10s %12s %14s %14s\n", "voice", "tone", "os", "aliased dB", "THD measured %", "read-out %");

    for (const auto& v : voices)
        for (const auto& tone : tones)
            for (int os = 0; os <= 2; ++os)
            {
                const auto r = measure (v, tone, os);
                std::printf ("%-9s %-7s %-10s %12.1f %14.1f %14.1f\n", v.name, tone.name, osNames[os],
                             r.aliasedDb, r.thdPercent, (double) r.readOutPercent);
            }

    return 0;
}
