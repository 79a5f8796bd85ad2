/*
 * Maps the raw parameter snapshot to EngineParams field by field. Choice indices select table
 * values through a clamped lookup, levels pass through in dB, percentages and tenths are scaled,
 * and drive and its compensation are derived from several controls together.
 */
#include "EngineParamsBuilder.h"

#include "ParameterTables.h"

#include <algorithm>

namespace
{
// Clamps the index into 0..N-1, so an out-of-range choice takes the nearest end of the table
// instead of reading past it.
template <size_t N>
float tableAt (const std::array<float, N>& table, int index) noexcept
{
    return table[(size_t) std::clamp (index, 0, (int) N - 1)];
}
} // namespace

EngineParams makeEngineParams (const RawParameterValues& v) noexcept
{
    using solvane::ids::positionOf;
    namespace id = solvane::ids;
    namespace tables = solvane::tables;

    constexpr int micLineChoiceMic = 0;
    constexpr int micZChoiceLo = 0;
    constexpr float micBoostDb = 10.0f;
    constexpr float padDb = -20.0f;
    constexpr float gainOffsetDb = -20.0f;
    constexpr float followShare = 0.7f;

    const bool isMic = v.choice (positionOf<id::micLine>) == micLineChoiceMic;

    EngineParams p;
    p.phaseInvert = v.on (positionOf<id::phase>);
    // The mic voicing applies only when the mic input is selected and the first impedance choice
    // is set.
    p.micVoicing = isMic && v.choice (positionOf<id::micZ>) == micZChoiceLo;
    p.hpfHz = tableAt (tables::hpfHz, v.choice (positionOf<id::hpf>));
    // Choice 1 means post; any other value means pre.
    p.hpfPost = v.choice (positionOf<id::hpfPos>) == 1;
    p.eqIn = v.on (positionOf<id::eqIn>);
    p.eqPost = v.choice (positionOf<id::eqPos>) == 1;
    p.lowGainDb = v.raw (positionOf<id::lowGain>);
    p.midGainDb = v.raw (positionOf<id::midGain>);
    p.highGainDb = v.raw (positionOf<id::highGain>);
    p.lowFreqHz = tableAt (tables::lowShelfHz, v.choice (positionOf<id::lowFreq>));
    p.midFreqHz = tableAt (tables::midBellHz, v.choice (positionOf<id::midFreq>));
    p.highFreqHz = tableAt (tables::highShelfHz, v.choice (positionOf<id::highFreq>));

    const auto gainIndex = std::clamp (v.choice (positionOf<id::gain>), 0, tables::gainSteps - 1);
    // Example: gain index 0, trim 0, mic selected, pad on: 0 + 0 - 20 + 10 - 20 = -30 dB.
    p.driveDb = tables::gainStepDb * (float) gainIndex + v.raw (positionOf<id::trim>) + gainOffsetDb
              + (isMic ? micBoostDb : 0.0f) + (v.on (positionOf<id::pad>) ? padDb : 0.0f);

    const auto autoLevel = v.choice (positionOf<id::autoLevel>);

    // Choice 0 cancels the drive only when link is on, 1 cancels it fully, and 2 cancels 70
    // percent: drive -30 dB gives +21 dB. Any other value leaves no compensation.
    switch (autoLevel)
    {
        case 0:  p.compensationDb = v.on (positionOf<id::link>) ? -p.driveDb : 0.0f; break;
        case 1:  p.compensationDb = -p.driveDb; break;
        case 2:  p.compensationDb = -followShare * p.driveDb; break;
        default: p.compensationDb = 0.0f; break;
    }

    p.outputDb = v.raw (positionOf<id::output>);
    p.autoLevel = autoLevel;
    p.delta = v.on (positionOf<id::delta>);
    p.clip = v.on (positionOf<id::clip>);
    // Tenths scaling: a raw 5 gives 0.5. Mix below is a percentage: 50 gives 0.5.
    p.noise = v.raw (positionOf<id::noise>) * 0.1f;
    p.tiltDb = v.raw (positionOf<id::tilt>);
    p.stereoMode = v.choice (positionOf<id::stereoMode>);
    p.mix = v.raw (positionOf<id::mix>) * 0.01f;
    p.osIndex = v.choice (positionOf<id::os>);
    p.bypass = v.on (positionOf<id::bypass>);
    p.voice = v.choice (positionOf<id::voice>);
    p.character = v.choice (positionOf<id::character>);
    p.calDbfs = tableAt (tables::calibrationDbfs, v.choice (positionOf<id::cal>));
    p.drift = v.raw (positionOf<id::drift>) * 0.1f;
    p.driftChannel = v.choice (positionOf<id::driftChan>);
    return p;
}
