#pragma once

#include <array>

// The frequency and calibration tables behind the choice parameters. The engine gets
// the values, the parameter layout builds its choice texts from the same tables.
namespace solvane::tables
{
inline constexpr std::array<float, 5> hpfHz { 0.0f, 50.0f, 80.0f, 160.0f, 300.0f };
inline constexpr std::array<float, 4> lowShelfHz { 35.0f, 60.0f, 110.0f, 220.0f };
inline constexpr std::array<float, 6> midBellHz { 360.0f, 700.0f, 1600.0f, 3200.0f, 4800.0f, 7200.0f };
inline constexpr std::array<float, 3> highShelfHz { 8000.0f, 12000.0f, 16000.0f };
inline constexpr std::array<float, 3> calibrationDbfs { -24.0f, -18.0f, -12.0f };

inline constexpr int gainSteps = 11;
inline constexpr float gainStepDb = 5.0f;
} // namespace solvane::tables
