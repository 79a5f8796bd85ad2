/*
 * Checks the engine's contract as a host sees it. It checks the latency for each oversampling
 * index, working before prepare or with a zero rate, and recovery after NaN or infinite input. It
 * also checks the bypass delay and cross-fade, identical output for any block size, and the change
 * flag that setParams returns. Index clamping, and the absence of allocations and locks in
 * setParams and process, are checked as well, with two self-tests of the counters and the
 * sanitizer that watch for them.
 */
#include "RealtimeCounter.h"
#include "EngineSignals.h"
#include "EngineTestAccess.h"
#include "compat/Nonblocking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <mutex>

using namespace enginetest;

namespace
{
// Default parameters that differ only in the oversampling index.
EngineParams withOversampling (int osIndex)
{
    EngineParams p;
    p.osIndex = osIndex;
    return p;
}

struct LatencyCase
{
    double sampleRate;
    int block;
};

class EngineLatency : public testing::TestWithParam<LatencyCase>
{
};
} // namespace

// latency is indexed by osIndex and holds 0, 49 and 61 samples at every rate and block size tried,
// even one-sample blocks.
TEST_P (EngineLatency, IsZero49And61WhateverTheRate)
{
    DspEngine engine;
    engine.prepare (GetParam().sampleRate, GetParam().block);
    EXPECT_EQ (engine.latency, (std::array<int, 3> { 0, 49, 61 }));
}

INSTANTIATE_TEST_SUITE_P (Rates, EngineLatency,
                          testing::Values (LatencyCase { 44100.0, 512 }, LatencyCase { 48000.0, 256 },
                                           LatencyCase { 96000.0, 1 }));

TEST (Engine, WorksBeforePrepareWithItsConstructionDefaults)
{
    DspEngine engine;
    // The construction defaults already hold the latency table and a maxBlock of 512.
    EXPECT_EQ (engine.latency, (std::array<int, 3> { 0, 49, 61 }));
    EXPECT_EQ (engine.maxBlock, 512);

    for (int os = 0; os <= 2; ++os)
    {
        engine.setParams (withOversampling (os));
        auto s = noise (700, os);
        // One 700-sample call, larger than the default maxBlock of 512, must still give finite
        // output at each index.
        process (engine, s, 700);

        for (size_t i = 0; i < s.left.size(); ++i)
            ASSERT_TRUE (std::isfinite (s.left[i]) && std::isfinite (s.right[i]));
    }
}

TEST (Engine, RecoversFromNonFiniteInputAndAZeroRate)
{
    DspEngine engine;
    engine.prepare (0.0, 256);   // as some hosts do while they scan
    // A zero rate falls back to 48000 Hz.
    EXPECT_EQ (engine.sampleRate, 48000.0);

    for (int os = 0; os <= 2; ++os)
    {
        engine.setParams (withOversampling (os));
        auto poisoned = noise (256, os);
        poisoned.left[10] = std::numeric_limits<float>::quiet_NaN();
        poisoned.right[20] = std::numeric_limits<float>::infinity();
        // Only the blocks after the poisoned one are checked; the poisoned block's own output is
        // not looked at.
        process (engine, poisoned, 256);

        auto after = noise (2048, os + 10);
        process (engine, after, 256);

        for (size_t i = 0; i < after.left.size(); ++i)
            ASSERT_TRUE (std::isfinite (after.left[i]) && std::isfinite (after.right[i])) << "os " << os << " at " << i;
    }
}

TEST (Engine, MetersRead100DbDownBeforeAnySignal)
{
    DspEngine engine;
    engine.prepare (48000.0, 256);
    engine.setParams (EngineParams {});

    for (auto& level : engine.levelDb)
        EXPECT_EQ (level.load(), -100.0f);

    // The default index maps to the 49-sample latency.
    EXPECT_EQ (engine.latency[(size_t) engine.osIndex], 49);
}

TEST (Engine, BypassedProcessingDelaysByTheLatencyBitExact)
{
    DspEngine engine;
    engine.prepare (48000.0, 128);
    engine.setParams (withOversampling (1));

    const auto input = noise (1000, 7);
    auto s = input;
    // Blocks of 100 do not line up with the 49-sample delay, so the delayed samples cross block
    // boundaries; the first 49 outputs are zero and the rest match the input exactly.
    process (engine, s, 100, true);

    for (size_t i = 0; i < input.left.size(); ++i)
    {
        const auto expectedLeft = i < 49 ? 0.0f : input.left[i - 49];
        const auto expectedRight = i < 49 ? 0.0f : input.right[i - 49];
        ASSERT_EQ (s.left[i], expectedLeft) << i;
        ASSERT_EQ (s.right[i], expectedRight) << i;
    }
}

TEST (Engine, BypassCrossFadesToTheLatencyAlignedDryIn30Ms)
{
    DspEngine engine;
    engine.prepare (48000.0, 512);
    auto p = withOversampling (2);
    p.driveDb = 6.0f;
    p.autoLevel = 0; // no level match, so the processed signal stays 6 dB hotter
    engine.setParams (p);

    const auto input = noise (4000, 9);
    auto s = input;
    process (engine, s, 512);

    p.bypass = true;
    engine.setParams (p);
    // 30 ms at 48 kHz is 1440 samples; the extra 1000 samples check the output after the glide has
    // ended.
    const auto total = 4000 + 1440 + 1000;
    const auto tail = noise (total - 4000, 10);
    auto t = tail;
    process (engine, t, 480);

    // Maps an absolute sample index into the first render or the tail; index 4000 is the first
    // tail sample.
    auto inputAt = [&] (int k) { return k < 4000 ? input.left[(size_t) k] : tail.left[(size_t) (k - 4000)]; };

    // Near the end of the glide the processed signal still shows through.
    EXPECT_GT (std::abs (t.left[1400] - inputAt (4000 + 1400 - 61)), 1.0e-3f);

    // From the end of the glide the output is the input delayed by the 61-sample latency of index
    // 2.
    for (int i = 1439; i < total - 4000; ++i)
        ASSERT_NEAR (t.left[(size_t) i], inputAt (4000 + i - 61), 1.0e-6f) << i;

    // The Out meter keeps showing the processed signal: 6 dB hotter than the input, less
    // the little the stage compresses and its voicing takes off the top of white noise.
    EXPECT_NEAR (engine.levelDb[DspEngine::meterOut].load() - engine.levelDb[DspEngine::meterIn].load(), 6.0f, 1.0f);
}

TEST (Engine, OneSampleBlocksGiveTheSameOutputAs512SampleBlocks)
{
    // Every setting that glides per sample or per 16-sample EQ tick is included; the
    // tilt is constant because its glide steps per core chunk of one call.
    EngineParams start;
    start.micVoicing = true;
    start.hpfHz = 80.0f;
    start.eqPost = false;
    start.tiltDb = 4.0f;

    // moved changes nearly every glided setting, bypass included, so both block sizes render the
    // same glides from start to moved.
    EngineParams moved = start;
    moved.lowGainDb = 6.0f;
    moved.midGainDb = -4.0f;
    moved.highFreqHz = 8000.0f;
    moved.highGainDb = 3.0f;
    moved.driveDb = 12.0f;
    moved.compensationDb = -12.0f;
    moved.outputDb = -3.0f;
    moved.hpfHz = 160.0f;
    moved.hpfPost = true;
    moved.bypass = true;

    for (int os = 0; os <= 2; ++os)
    {
        auto run = [&] (int block)
        {
            DspEngine engine;
            engine.prepare (48000.0, 512);
            start.osIndex = moved.osIndex = os;
            engine.setParams (start);
            engine.setParams (moved);
            auto s = noise (3000, 11);
            process (engine, s, block);
            return s;
        };

        const auto small = run (1);
        const auto large = run (512);
        // Vectors are compared for exact equality, so any per-block rounding in a glide fails the
        // test.
        EXPECT_EQ (small.left, large.left) << "os " << os;
        EXPECT_EQ (small.right, large.right) << "os " << os;
    }
}

TEST (Engine, OversamplingChangeReturnsTrueExactlyOnce)
{
    DspEngine engine;
    engine.prepare (48000.0, 64);
    // The first call already reports no change, so the default index is 1.
    EXPECT_FALSE (engine.setParams (withOversampling (1)));
    EXPECT_FALSE (engine.setParams (withOversampling (1)));

    auto s = noise (64, 1);
    // Fills the dry ring with noise, so an uncleared ring would show in the next render.
    process (engine, s, 64, true);

    // The change resets the signal state: the dry ring starts from silence again.
    EXPECT_TRUE (engine.setParams (withOversampling (2)));
    EXPECT_EQ (engine.latency[(size_t) engine.osIndex], 61);
    const auto fresh = noise (64, 2);
    auto afterChange = fresh;
    process (engine, afterChange, 64, true);

    // The first 61 outputs after the change are zero, which shows the ring was cleared.
    for (size_t i = 0; i < fresh.left.size(); ++i)
        EXPECT_EQ (afterChange.left[i], i < 61 ? 0.0f : fresh.left[i - 61]) << i;

    // Processing between calls does not make the same index count as a change again.
    for (int block = 0; block < 3; ++block)
    {
        processSilence (engine, 64, 64);
        EXPECT_FALSE (engine.setParams (withOversampling (2)));
    }

    EXPECT_TRUE (engine.setParams (withOversampling (0)));
    EXPECT_FALSE (engine.setParams (withOversampling (0)));
    EXPECT_EQ (engine.latency[(size_t) engine.osIndex], 0);
}

TEST (Engine, OutOfRangeIndicesAreClampedAndDoNotResetEveryBlock)
{
    DspEngine engine;
    engine.prepare (48000.0, 64);

    auto p = withOversampling (7);
    p.voice = 9;
    engine.setParams (p);
    // Index 7 clamps to 2 and voice 9 to voice 2.
    EXPECT_EQ (engine.osIndex, 2);
    EXPECT_EQ (DspEngineTestAccess::activeVoice (engine), 2);

    // Compared raw, 7 != 2 and 9 != 2 would reset the engine and restart the voice fade
    // on every block.
    for (int block = 0; block < 3; ++block)
    {
        EXPECT_FALSE (engine.setParams (p));
        // A zero fade count shows the voice fade did not restart.
        EXPECT_EQ (DspEngineTestAccess::fadeRemaining (engine), 0);
    }

    p.osIndex = -3;
    // -3 clamps to 0, which differs from 2 and so counts as a change.
    EXPECT_TRUE (engine.setParams (p));
    EXPECT_EQ (engine.osIndex, 0);
    EXPECT_FALSE (engine.setParams (p));
}

TEST (Engine, SetParamsAndProcessNeitherAllocateNorLockAfterPrepare)
{
    DspEngine engine;
    engine.prepare (48000.0, 256);
    engine.setParams (EngineParams {});
    auto s = noise (256, 3);

    // The counter is made after prepare and the first setParams, so only the loop's calls are
    // counted.
    solvane::test::RealtimeCounter counter;

    for (int step = 0; step < 12; ++step)
    {
        EngineParams p;
        // The index changes each step, so the reset path on an index change is counted too;
        // learnRequest is raised only at step 3.
        p.osIndex = step % 3;
        p.voice = step % 2;
        p.lowGainDb = (float) step;
        p.hpfHz = step % 4 == 0 ? 0.0f : 80.0f;
        p.micVoicing = step % 3 == 1;
        p.tiltDb = (float) (step % 5) - 2.0f;
        p.driveDb = (float) step;
        p.bypass = step % 5 == 4;
        engine.setParams (p);
        engine.learnRequest.exchange (step == 3);
        engine.process (s.left.data(), s.right.data(), 256);
        engine.processBypassed (s.left.data(), s.right.data(), 100);
    }

    SOLVANE_EXPECT_REALTIME_SAFE (counter.allocations(), counter.locks());
}

#if defined(__has_feature)
 #if __has_feature(realtime_sanitizer)
  // Set only when the compiler reports the realtime sanitizer.
  #define SOLVANE_REALTIME_SANITIZER 1
 #endif
#endif

#if SOLVANE_REALTIME_SANITIZER
namespace
{
// The lane's own proof that it watches: an allocation inside a function marked as the audio
// thread's is stopped.
[[gnu::noinline]] void allocateInsideAudioCode (int size) SOLVANE_NONBLOCKING
{
    auto* p = new float[(size_t) size];
    asm volatile ("" : : "g"(p) : "memory");
    delete[] p;
}
} // namespace
#endif

TEST (RealtimeSanitizer, StopsAnAllocationInAudioThreadCode)
{
#if SOLVANE_REALTIME_SANITIZER
    // The death message must contain "RealtimeSanitizer".
    EXPECT_DEATH (allocateInsideAudioCode (64), "RealtimeSanitizer");
#else
    GTEST_SKIP() << "only the RealtimeSanitizer build watches audio-thread code";
#endif
}

TEST (RealtimeCounter, SeesNewAndMallocOnThisThread)
{
    // counts is false in sanitizer builds, where these counters see nothing.
    if (! solvane::test::RealtimeCounter::counts)
        GTEST_SKIP() << "a sanitizer build counts nothing";

    solvane::test::RealtimeCounter counter;

    // The empty asm statements keep the compiler from eliding the allocation pairs.
    auto* p = new int (3);
    asm volatile ("" : : "g"(p) : "memory");
    delete p;
    EXPECT_EQ (counter.allocations(), 1);

    juce::HeapBlock<float> block (100);
    auto* data = block.get();
    asm volatile ("" : : "g"(data) : "memory");
    // Counts add up from the counter's construction, so the HeapBlock is the second allocation.
    EXPECT_EQ (counter.allocations(), 2);
}

TEST (RealtimeCounter, SeesJuceAndStandardLocksOnThisThread)
{
    if (! solvane::test::RealtimeCounter::counts)
        GTEST_SKIP() << "a sanitizer build counts nothing";

    juce::CriticalSection section;
    std::mutex mutex;
    // The section and mutex are built before the counter, so only the two scoped locks are
    // counted.
    solvane::test::RealtimeCounter counter;

    {
        const juce::ScopedLock lock (section);
    }

    {
        const std::lock_guard<std::mutex> lock (mutex);
    }

    EXPECT_EQ (counter.locks(), 2);
}
