#include "EngineParamsBuilder.h"

#include "ParameterTables.h"

#include <algorithm>

namespace
{
template <size_t N>
float tableAt (const std::array<float, N>& table, int index) noexcept
{
    return table[(size_t) std::clamp (index, 0, (int) N - 1)];
}
} // namespace

EngineParams makeEngineParams (const RawParameterValues& v) noexcept
{
    using solvane::ids::indexOf;
    namespace id = solvane::ids;
    namespace tables = solvane::tables;

    constexpr int micLineChoiceMic = 0;
    constexpr int micZChoiceLo = 0;
    constexpr float micBoostDb = 10.0f;
    constexpr float padDb = -20.0f;
    constexpr float gainOffsetDb = -20.0f;
    constexpr float followShare = 0.7f;

    const bool isMic = v.choice (indexOf (id::micLine)) == micLineChoiceMic;

    EngineParams p;
    p.phaseInvert = v.on (indexOf (id::phase));
    p.micVoicing = isMic && v.choice (indexOf (id::micZ)) == micZChoiceLo;
    p.hpfHz = tableAt (tables::hpfHz, v.choice (indexOf (id::hpf)));
    p.hpfPost = v.choice (indexOf (id::hpfPos)) == 1;
    p.eqIn = v.on (indexOf (id::eqIn));
    p.eqPost = v.choice (indexOf (id::eqPos)) == 1;
    p.lowGainDb = v.raw (indexOf (id::lowGain));
    p.midGainDb = v.raw (indexOf (id::midGain));
    p.highGainDb = v.raw (indexOf (id::highGain));
    p.lowFreqHz = tableAt (tables::lowShelfHz, v.choice (indexOf (id::lowFreq)));
    p.midFreqHz = tableAt (tables::midBellHz, v.choice (indexOf (id::midFreq)));
    p.highFreqHz = tableAt (tables::highShelfHz, v.choice (indexOf (id::highFreq)));

    const auto gainIndex = std::clamp (v.choice (indexOf (id::gain)), 0, tables::gainSteps - 1);
    p.driveDb = tables::gainStepDb * (float) gainIndex + v.raw (indexOf (id::trim)) + gainOffsetDb
              + (isMic ? micBoostDb : 0.0f) + (v.on (indexOf (id::pad)) ? padDb : 0.0f);

    const auto autoLevel = v.choice (indexOf (id::autoLevel));

    switch (autoLevel)
    {
        case 0:  p.compensationDb = v.on (indexOf (id::link)) ? -p.driveDb : 0.0f; break;
        case 1:  p.compensationDb = -p.driveDb; break;
        case 2:  p.compensationDb = -followShare * p.driveDb; break;
        default: p.compensationDb = 0.0f; break;
    }

    p.outputDb = v.raw (indexOf (id::output));
    p.autoLevel = autoLevel;
    p.delta = v.on (indexOf (id::delta));
    p.clip = v.on (indexOf (id::clip));
    p.noise = v.raw (indexOf (id::noise)) * 0.1f;
    p.tiltDb = v.raw (indexOf (id::tilt));
    p.stereoMode = v.choice (indexOf (id::stereoMode));
    p.mix = v.raw (indexOf (id::mix)) * 0.01f;
    p.osIndex = v.choice (indexOf (id::os));
    p.bypass = v.on (indexOf (id::bypass));
    p.voice = v.choice (indexOf (id::voice));
    p.character = v.choice (indexOf (id::character));
    p.calDbfs = tableAt (tables::calibrationDbfs, v.choice (indexOf (id::cal)));
    p.drift = v.raw (indexOf (id::drift)) * 0.1f;
    p.driftChannel = v.choice (indexOf (id::driftChan));
    return p;
}
