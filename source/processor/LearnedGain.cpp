#include "LearnedGain.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float silentBelowDb = -90.0f;
constexpr float sineCrestDb = 3.0103f;   // a sine's peak over its RMS
constexpr float neutralDriveDb = 20.0f;  // gain + trim that give 0 dB of drive on a line input
constexpr float micBoostDb = 10.0f;
constexpr float padDb = 20.0f;
constexpr float gainStepDb = 5.0f;

float wantedDriveDb (const LearnMeasurement& m)
{
    const auto relative = m.rmsDb + sineCrestDb - m.calibrationDbfs;

    switch (m.source)
    {
        case 0:  return 0.0f - relative;
        case 1:  return 6.0f - (m.peakDb - m.calibrationDbfs);
        case 2:  return 2.0f - relative;
        case 3:  return -3.0f - relative;
        default: return 0.0f;
    }
}
} // namespace

std::optional<LearnedSettings> learnedSettings (const LearnMeasurement& m)
{
    // A level that is not a finite number ends the learn like silence does.
    if (! std::isfinite (m.rmsDb) || m.rmsDb < silentBelowDb || ! std::isfinite (m.peakDb))
        return std::nullopt;

    auto switchAndTrim = neutralDriveDb - (m.micInput ? micBoostDb : 0.0f) + (m.padOn ? padDb : 0.0f)
                       + wantedDriveDb (m);
    switchAndTrim = std::clamp (switchAndTrim, -10.0f, 60.0f);

    LearnedSettings result;
    result.gainIndex = std::clamp ((int) std::nearbyint (switchAndTrim / gainStepDb), 0, 10);

    const auto trim = std::clamp (switchAndTrim - gainStepDb * (float) result.gainIndex, -10.0f, 10.0f);
    result.trimDb = std::round (trim * 10.0f) / 10.0f;
    return result;
}
