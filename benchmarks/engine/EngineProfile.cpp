// A fixed amount of engine work for callgrind, whose instruction counts stay steady while
// other programs load the machine (wall-clock benchmarks do not):
//     valgrind --tool=callgrind solvane_engine_profile VOICE CHARACTER OS [BLOCK [SECONDS]]
// processes SECONDS (default 1) of noise at 48 kHz in blocks of BLOCK (default 256) with
// default settings apart from the ones given; divide DspEngine::process by 48000 x SECONDS
// for the instructions per host sample.
#include "EngineRun.h"

#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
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
