// The engine's sound, pinned: every voice, character and oversampling setting at a few drive
// levels, plus scenes that switch voices and glide settings mid-render, are compared with
// renders of the engine as it sounded when these files were written. Speed work must not
// move the output by more than -120 dBFS, with one justified exception:
//
// At Zero Latency the curves' antiderivatives are computed by our own two-lane exp and
// log1p (a few units in the last place of a double) instead of the C library's. The
// anti-aliasing divides their tiny differences by input steps down to 1e-5, so now and
// then the last bit of a float handed to the voicing turns the other way. The voicing's
// single-precision low-frequency sections (IRON's 40 Hz bell above all, whose states are
// large and whose poles sit close to 1) carry such a one-bit change on as their own
// rounding noise, which they already have at that level against exact arithmetic: about
// -85 dBFS for a signal at -6 dBFS, rising with the level. So Zero Latency is held to
// -70 dBFS (most renders stay bit-exact); a real fault (a wrong constant, a lost state, a
// missed sample) shows up far above that.
#include "EngineSignals.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace enginetest;

namespace
{
constexpr double goldenRate = 48000.0;
constexpr int goldenMaxBlock = 512;
constexpr int segment = 512;
constexpr int goldenLength = 4 * segment;

// -120 dBFS at 2x and 4x, -70 dBFS at Zero Latency (see above).
constexpr float largestDifference[] { 3.1623e-4f, 1.0e-6f, 1.0e-6f };

// Uneven host blocks, so that chunk, tick and ring boundaries fall everywhere.
constexpr int blockPattern[] { 1, 13, 64, 200, 512, 7, 100, 33, 256, 16, 3, 511 };

// Four parts that each exercise another path of the anti-aliased curves: loud noise with
// two sines, silence (zero input steps), a constant offset (tiny steps with a signal), and
// a loud two-tone that reaches the safety clipper.
Stereo goldenInput()
{
    auto s = noise (goldenLength, 17, 0.2f);

    for (int i = 0; i < goldenLength; ++i)
    {
        const auto t = (double) i / goldenRate;
        auto& l = s.left[(size_t) i];
        auto& r = s.right[(size_t) i];

        if (i < segment)
        {
            l += (float) (0.15 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t));
            r += (float) (0.1 * std::sin (2.0 * juce::MathConstants<double>::pi * 3100.0 * t));
        }
        else if (i < 2 * segment)
        {
            l = r = 0.0f;
        }
        else if (i < 3 * segment)
        {
            l = 0.05f;
            r = -0.03f;
        }
        else
        {
            const auto tone = std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * t)
                              + 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 7000.0 * t);
            l = (float) (0.5 * tone);
            r = (float) (-0.4 * tone);
        }
    }

    return s;
}

struct GoldenCase
{
    std::string name;
    EngineParams start;
    EngineParams later; // taken from the middle of the render on
};

EngineParams matrixParams (int voice, int character, int os, float driveDb)
{
    EngineParams p;
    p.voice = voice;
    p.character = character;
    p.osIndex = os;
    p.driveDb = driveDb;
    p.compensationDb = -driveDb;
    return p;
}

std::vector<GoldenCase> goldenCases()
{
    std::vector<GoldenCase> cases;
    const char* voices[] { "tube", "iron", "hot" };
    const char* characters[] { "I", "II", "III" };
    const char* rates[] { "zl", "2x", "4x" };
    const float drives[] { -20.0f, 0.0f, 15.0f, 30.0f };

    for (int os = 0; os < 3; ++os)
    {
        for (int v = 0; v < 3; ++v)
            for (int c = 0; c < 3; ++c)
                for (auto drive : drives)
                {
                    const auto p = matrixParams (v, c, os, drive);
                    cases.push_back ({ juce::String::formatted ("%s-%s-%s-drive%+d", voices[v], characters[c], rates[os],
                                                                (int) drive)
                                           .toStdString(),
                                       p, p });
                }

        // The input chain, tilt, noise and the output chain, with a voice change and glides
        // of drive, tilt, EQ and mix half-way through.
        auto front = matrixParams (0, 1, os, 12.0f);
        front.phaseInvert = true;
        front.micVoicing = true;
        front.hpfHz = 80.0f;
        front.eqPost = false;
        front.lowGainDb = 4.0f;
        front.midGainDb = -3.0f;
        front.highGainDb = 6.0f;
        front.tiltDb = 6.0f;
        front.noise = 0.8f;
        front.stereoMode = 1;
        front.mix = 0.7f;
        front.autoLevel = 2;
        front.compensationDb = -0.7f * front.driveDb;
        front.drift = 0.9f;
        front.driftChannel = 7;
        front.calDbfs = -12.0f;
        auto frontLater = front;
        frontLater.voice = 1;
        frontLater.driveDb = 24.0f;
        frontLater.compensationDb = -0.7f * frontLater.driveDb;
        frontLater.tiltDb = -4.0f;
        frontLater.midGainDb = 5.0f;
        frontLater.mix = 0.4f;
        cases.push_back ({ std::string ("front-chain-") + rates[os], front, frontLater });

        // Post filters, delta, side-only, unclipped; then HOT and the bypass glide.
        auto back = matrixParams (2, 2, os, 20.0f);
        back.hpfHz = 160.0f;
        back.hpfPost = true;
        back.lowGainDb = -6.0f;
        back.highGainDb = 3.0f;
        back.delta = true;
        back.stereoMode = 2;
        back.clip = false;
        back.outputDb = -3.0f;
        back.calDbfs = -24.0f;
        back.autoLevel = 0;
        back.compensationDb = 0.0f;
        auto backLater = back;
        backLater.voice = 0;
        backLater.delta = false;
        backLater.bypass = true;
        backLater.eqIn = false;
        cases.push_back ({ std::string ("back-chain-") + rates[os], back, backLater });
    }

    return cases;
}

Stereo render (const GoldenCase& c)
{
    auto s = goldenInput();
    DspEngine engine;
    engine.prepare (goldenRate, goldenMaxBlock);

    size_t pattern = 0;

    for (int start = 0; start < goldenLength;)
    {
        const auto n = std::min (blockPattern[pattern], goldenLength - start);
        pattern = (pattern + 1) % std::size (blockPattern);
        engine.setParams (start < goldenLength / 2 ? c.start : c.later);
        engine.process (s.left.data() + start, s.right.data() + start, n);
        start += n;
    }

    return s;
}

juce::File goldenFolder()
{
    return juce::File (SOLVANE_GOLDEN_DIR);
}

juce::File goldenFile (const GoldenCase& c)
{
    return goldenFolder().getChildFile (c.name + ".f32");
}

// Left then right, little-endian float32.
void writeGolden (const GoldenCase& c, const Stereo& s)
{
    juce::MemoryOutputStream out;

    for (const auto* channel : { &s.left, &s.right })
        for (auto v : *channel)
            out.writeFloat (v);

    goldenFolder().createDirectory();
    ASSERT_TRUE (goldenFile (c).replaceWithData (out.getData(), out.getDataSize()));
}

bool readGolden (const GoldenCase& c, Stereo& s)
{
    juce::MemoryBlock data;

    if (! goldenFile (c).loadFileAsData (data) || data.getSize() != (size_t) goldenLength * 2 * sizeof (float))
        return false;

    juce::MemoryInputStream in (data, false);
    s.left.resize ((size_t) goldenLength);
    s.right.resize ((size_t) goldenLength);

    for (auto* channel : { &s.left, &s.right })
        for (auto& v : *channel)
            v = in.readFloat();

    return true;
}

double toDbfs (double v)
{
    return 20.0 * std::log10 (v + 1.0e-30);
}

class GoldenRender : public testing::TestWithParam<int>
{
};
} // namespace

TEST_P (GoldenRender, OutputMatchesTheReferenceWithinItsBound)
{
    const auto cases = goldenCases();
    const auto os = GetParam();
    const auto writing = std::getenv ("SOLVANE_WRITE_GOLDEN") != nullptr;
    auto worst = 0.0f;
    std::string worstCase;

    for (const auto& c : cases)
    {
        if (c.start.osIndex != os)
            continue;

        const auto rendered = render (c);

        if (writing)
        {
            writeGolden (c, rendered);
            continue;
        }

        Stereo reference;
        ASSERT_TRUE (readGolden (c, reference)) << "missing or short reference " << goldenFile (c).getFullPathName();

        auto largest = 0.0f;
        size_t where = 0;

        for (size_t i = 0; i < rendered.left.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (rendered.left[i]) && std::isfinite (rendered.right[i])) << c.name << " at " << i;
            const auto difference = std::max (std::abs (rendered.left[i] - reference.left[i]),
                                              std::abs (rendered.right[i] - reference.right[i]));

            if (difference > largest)
            {
                largest = difference;
                where = i;
            }
        }

        EXPECT_LT (largest, largestDifference[os]) << c.name << ": " << toDbfs (largest) << " dBFS at sample " << where;

        if (largest >= worst)
        {
            worst = largest;
            worstCase = c.name;
        }
    }

    if (writing)
        return;

    if (worst == 0.0f)
        std::printf ("oversampling %d: bit-exact\n", os);
    else
        std::printf ("oversampling %d: largest difference %.1f dBFS (%s)\n", os, toDbfs (worst), worstCase.c_str());
}

INSTANTIATE_TEST_SUITE_P (EveryOversampling, GoldenRender, testing::Values (0, 1, 2));
