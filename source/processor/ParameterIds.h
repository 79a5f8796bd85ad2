#pragma once

#include <array>
#include <string_view>

// The 36 parameter IDs in host order. Every part of the product addresses a parameter
// by one of these; the order is the host's and MIDI learn's.
namespace solvane::ids
{
inline constexpr const char* voice = "voice";
inline constexpr const char* character = "character";
inline constexpr const char* gain = "gain";
inline constexpr const char* trim = "trim";
inline constexpr const char* tilt = "tilt";
inline constexpr const char* hpf = "hpf";
inline constexpr const char* hpfPos = "hpfPos";
inline constexpr const char* micLine = "micLine";
inline constexpr const char* micZ = "micZ";
inline constexpr const char* pad = "pad";
inline constexpr const char* phase = "phase";
inline constexpr const char* link = "link";
inline constexpr const char* group = "group";
inline constexpr const char* meter = "meter";
inline constexpr const char* cal = "cal";
inline constexpr const char* learnSrc = "learnSrc";
inline constexpr const char* eqIn = "eqIn";
inline constexpr const char* eqPos = "eqPos";
inline constexpr const char* lowGain = "lowGain";
inline constexpr const char* lowFreq = "lowFreq";
inline constexpr const char* midGain = "midGain";
inline constexpr const char* midFreq = "midFreq";
inline constexpr const char* highGain = "highGain";
inline constexpr const char* highFreq = "highFreq";
inline constexpr const char* autoLevel = "autoLevel";
inline constexpr const char* stereoMode = "stereoMode";
inline constexpr const char* delta = "delta";
inline constexpr const char* clip = "clip";
inline constexpr const char* output = "output";
inline constexpr const char* mix = "mix";
inline constexpr const char* drift = "drift";
inline constexpr const char* driftChan = "driftChan";
inline constexpr const char* driftAuto = "driftAuto";
inline constexpr const char* noise = "noise";
inline constexpr const char* os = "os";
inline constexpr const char* bypass = "bypass";

inline constexpr std::array<const char*, 36> hostOrder {
    voice, character, gain, trim, tilt, hpf, hpfPos, micLine, micZ, pad, phase, link,
    group, meter, cal, learnSrc, eqIn, eqPos, lowGain, lowFreq, midGain, midFreq, highGain,
    highFreq, autoLevel, stereoMode, delta, clip, output, mix, drift, driftChan, driftAuto,
    noise, os, bypass
};

inline constexpr int count = (int) hostOrder.size();

// Host-order position of an ID, -1 when unknown; usable at compile time.
constexpr int indexOf (std::string_view id)
{
    for (int i = 0; i < count; ++i)
        if (std::string_view (hostOrder[(size_t) i]) == id)
            return i;

    return -1;
}

// The same, forced to happen while compiling (indexOf in an ordinary expression may run
// on every call, string compares and all): for code on the audio thread.
template <const char* const& id>
inline constexpr int positionOf = []
{
    constexpr auto position = indexOf (id);
    static_assert (position >= 0, "not one of the 36 parameter IDs");
    return position;
}();
} // namespace solvane::ids
