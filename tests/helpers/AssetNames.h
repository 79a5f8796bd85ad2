#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>

// The files the panel art consists of, written out here rather than read from the build,
// so the tests hold the generator and the embedded collection to a list of their own.
namespace testassets
{
inline const juce::StringArray knobNames { "drift", "eq0_freq", "eq0_gain", "eq1_freq", "eq1_gain", "eq2_freq",
                                           "eq2_gain", "gain", "hpf", "mix", "noise", "output", "tilt", "trim" };

inline const juce::StringArray lampNames {
    "autolvl0", "autolvl1", "autolvl2", "cal0", "cal1", "cal2", "char0", "char1", "char2", "chauto", "clip", "delta",
    "eqin", "eqpos0", "eqpos1", "group0", "group1", "group2", "group3", "group4", "hpfpos0", "hpfpos1", "learn",
    "learnsrc0", "learnsrc1", "learnsrc2", "learnsrc3", "link", "meter0", "meter1", "meter2", "micline0", "micline1",
    "micz0", "micz1", "ms0", "ms1", "ms2", "os0", "os1", "os2", "pad", "phase", "power", "voice0", "voice1", "voice2"
};

inline const juce::StringArray logoNames { "monogram-cream.svg", "monogram-dark.svg", "tarn-horizontal-reversed.svg",
                                           "wordmark-cream.svg", "wordmark-dark.svg" };

// Every asset file name in collection order: all but the logos in ascending order of their
// bytes, then the logos.
inline juce::StringArray assetFileNames()
{
    juce::StringArray names { "bg_1x.jpg", "bg_2x.jpg", "ui_layout.json" };

    for (const auto& knob : knobNames)
        for (const auto* suffix : { "_1x.png", "_2x.png", "_shadow_1x.png", "_shadow_2x.png" })
            names.add (knob + suffix);

    for (const auto& lamp : lampNames)
        for (const auto* suffix : { "_1x.png", "_2x.png" })
            names.add (lamp + suffix);

    std::sort (names.begin(), names.end(),
               [] (const juce::String& a, const juce::String& b) { return a.toStdString() < b.toStdString(); });
    names.addArray (logoNames);
    return names;
}
} // namespace testassets
