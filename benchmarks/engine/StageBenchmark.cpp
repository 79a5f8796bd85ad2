// The engine per stereo host sample at 48 kHz for every voice and character at 1x, 2x and
// 4x (block 256), and across block sizes at 4x. The summary of EngineBenchmark.cpp lists
// them with the rest.
#include "EngineRun.h"

namespace
{
using engine_benchmark::runEngine;

// Arguments: voice, character, oversampling index.
void voices (benchmark::State& state)
{
    EngineParams p;
    p.voice = (int) state.range (0);
    p.character = (int) state.range (1);
    p.osIndex = (int) state.range (2);
    runEngine (state, p, 256);
}

// Argument: host block size, at 4x.
void blockSizes (benchmark::State& state)
{
    EngineParams p;
    p.osIndex = 2;
    runEngine (state, p, (int) state.range (0));
}
} // namespace

BENCHMARK (voices)
    ->ArgsProduct ({ { 0, 1, 2 }, { 0, 1, 2 }, { 0, 1, 2 } })
    ->ArgNames ({ "voice", "char", "os" })
    ->Unit (benchmark::kNanosecond);

BENCHMARK (blockSizes)
    ->Name ("block_at_4x")
    ->Arg (1)->Arg (16)->Arg (64)->Arg (256)->Arg (1024)
    ->Unit (benchmark::kNanosecond);
