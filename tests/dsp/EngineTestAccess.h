/*
 * Static accessors that let tests read the engine's private glides, EQ tick, voice fade,
 * oversamplers and meter power.
 */
#pragma once

#include "dsp/DspEngine.h"

// The tests' view of the engine's private state: glides, filters and the voice fade.
struct DspEngineTestAccess
{
    static const Ramp& output (const DspEngine& e) { return e.output; }
    static const Ramp& lowGain (const DspEngine& e) { return e.lowGain; }
    static int eqTick (const DspEngine& e) { return e.eqTick; }
    static int fadeLength (const DspEngine& e) { return e.fadeLength; }
    static int fadeRemaining (const DspEngine& e) { return e.fadeRemaining; }
    static int activeVoice (const DspEngine& e) { return e.activeVoice; }
    // Runs only the user EQ on one stereo sample, changing l and r in place.
    static void applyUserEq (DspEngine& e, float& l, float& r) { e.applyUserEq (l, r); }
    static const BiquadCoeffs& eqHigh (const DspEngine& e) { return e.eqHigh.coeffs; }
    static const Oversampler& oversampler (const DspEngine& e, int index) { return e.oversamplers[(size_t) index]; }
    static double meterPower (const DspEngine& e, int meter) { return e.meterPower[(size_t) meter]; }
};
