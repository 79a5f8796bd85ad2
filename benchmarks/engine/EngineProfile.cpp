// A fixed amount of engine work for callgrind, whose instruction counts stay steady while
// other programs load the machine (wall-clock benchmarks do not):
//     valgrind --tool=callgrind solvane_engine_profile VOICE CHARACTER OS [BLOCK [SECONDS]]
// processes SECONDS (default 1) of noise at 48 kHz in blocks of BLOCK (default 256) with
// default settings apart from the ones given; divide DspEngine::process by 48000 x SECONDS
// for the instructions per host sample.
//     valgrind --tool=callgrind solvane_engine_profile juce FACTOR [BLOCK [SECONDS]]
// does the same for JUCE's oversampler alone (FACTOR 1 for 2x, 2 for 4x), up and down.
#include "EngineRun.h"

#include <juce_dsp/juce_dsp.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
int profileJuce (int factor, int block, double seconds)
{
    juce::dsp::Oversampling<float> os (2, (size_t) factor, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
                                       true, false);
    os.initProcessing ((size_t) block);
    juce::AudioBuffer<float> buffer (2, block);
    const auto input = engine_benchmark::noiseBlock (block, 1);
    const auto blocks = (int) (seconds * engine_benchmark::sampleRate / block);

    for (int b = 0; b < blocks; ++b)
    {
        buffer.copyFrom (0, 0, input.data(), block);
        buffer.copyFrom (1, 0, input.data(), block);
        juce::dsp::AudioBlock<float> audio (buffer);
        os.processSamplesUp (audio);
        os.processSamplesDown (audio);
    }

    std::printf ("%d blocks of %d through JUCE's oversampler\n", blocks, block);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc >= 3 && std::string (argv[1]) == "juce")
        return profileJuce (std::atoi (argv[2]), argc > 3 ? std::max (1, std::atoi (argv[3])) : 256,
                            argc > 4 ? std::atof (argv[4]) : 1.0);

    if (argc < 4)
    {
        std::fprintf (stderr, "usage: solvane_engine_profile VOICE CHARACTER OS [BLOCK [SECONDS]]\n");
        return 2;
    }

    EngineParams p;
    p.voice = std::atoi (argv[1]);
    p.character = std::atoi (argv[2]);
    p.osIndex = std::atoi (argv[3]);
    const auto block = argc > 4 ? std::max (1, std::atoi (argv[4])) : 256;
    const auto seconds = argc > 5 ? std::atof (argv[5]) : 1.0;
    const auto blocks = (int) (seconds * engine_benchmark::sampleRate / block);

    const auto inLeft = engine_benchmark::noiseBlock (block, 1);
    const auto inRight = engine_benchmark::noiseBlock (block, 2);
    std::vector<float> left ((size_t) block), right ((size_t) block);

    DspEngine dsp;
    dsp.prepare (engine_benchmark::sampleRate, block);
    auto sum = 0.0f;

    for (int b = 0; b < blocks; ++b)
    {
        std::copy (inLeft.begin(), inLeft.end(), left.begin());
        std::copy (inRight.begin(), inRight.end(), right.begin());
        dsp.setParams (p);
        dsp.process (left.data(), right.data(), block);
        sum += left[0] + right[(size_t) block - 1];
    }

    std::printf ("%d blocks of %d, checksum %g\n", blocks, block, (double) sum);
    return 0;
}
