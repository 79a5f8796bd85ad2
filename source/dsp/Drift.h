#pragma once

// Small per-channel deviations of a stage's gain, bias and output level, drawn
// deterministically from the drift channel so the same channel always sounds the same
// and different channels differ slightly, as two real units of one model would.
struct DriftDraws
{
    double gainMul = 1.0;    // multiplies the drive into the curve
    double biasOffset = 0.0; // added to the curve's bias
    double outTrim = 1.0;    // linear output level, at most 0.25 dB either way
};

// amount is the drift 0..1 (clamped); seed the drift channel; channel 0 left, 1 right.
DriftDraws driftDraws (int seed, int channel, double amount) noexcept;
