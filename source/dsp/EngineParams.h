#pragma once

// The per-block record of DSP settings. The processor converts parameter units into
// these engine units once per block; the engine never reads the parameter store.
struct EngineParams
{
    bool phaseInvert = false;
    bool micVoicing = false;
    float hpfHz = 0.0f;
    bool hpfPost = false;
    bool eqIn = true;
    bool eqPost = true;
    float lowGainDb = 0.0f;
    float midGainDb = 0.0f;
    float highGainDb = 0.0f;
    float lowFreqHz = 60.0f;
    float midFreqHz = 1600.0f;
    float highFreqHz = 12000.0f;
    float driveDb = 0.0f;
    float compensationDb = 0.0f;
    float outputDb = 0.0f;
    int autoLevel = 1;
    bool delta = false;
    bool clip = true;
    float noise = 0.0f;
    float tiltDb = 0.0f;
    int stereoMode = 0;
    float mix = 1.0f;
    int osIndex = 1;
    bool bypass = false;
    int voice = 0;
    int character = 0;
    float calDbfs = -18.0f;
    float drift = 0.3f;
    int driftChannel = 1;
};
