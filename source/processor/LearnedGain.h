#pragma once

#include <optional>

// Turns a finished input measurement into the gain switch and trim that bring the
// source to its target level against the calibration.
struct LearnMeasurement
{
    int source = 0;           // 0 Vox, 1 Kick, 2 Bass, 3 Bus
    float calibrationDbfs = -18.0f;
    float rmsDb = -100.0f;
    float peakDb = -100.0f;
    bool micInput = false;
    bool padOn = false;
};

struct LearnedSettings
{
    int gainIndex = 4;
    float trimDb = 0.0f;
};

// Nothing when the input was too quiet to measure.
std::optional<LearnedSettings> learnedSettings (const LearnMeasurement& measured);
