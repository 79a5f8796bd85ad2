/*
 * Gives each parameter a one-line help text from a fixed table of ID, label and explanation. The
 * table is joined into a lookup map the first time it is needed. controlHelpText answers from that
 * map, and joinHelpText does the joining for both the map and any other caller.
 */
#include "HelpTexts.h"

#include <map>

namespace vandrel::ui
{
namespace
{
// One row of the table, kept as raw UTF-8 C strings until the map is built.
struct HelpEntry
{
    const char* parameterId;
    const char* label;
    const char* text;
};

// In the host's parameter order.
constexpr HelpEntry helpEntries[] = {
    { "voice", "STAGE", "TUBE: 60s tube mixer, even harmonics. IRON: class-A transformer pre, weight. HOT: 12AX7 drive, edge" },
    { "character", "CHARACTER", "TUBE: valve bias (balanced, cold, hot). IRON: core (nickel, steel, big). HOT: second stage (off, on, max)" },
    { "gain", "GAIN", "how hard the preamp is driven, 5 dB steps. 20 dB on LINE is unity" },
    { "trim", "TRIM", "fine drive between the GAIN steps" },
    { "tilt", "DRIVE TILT", "drive the lows or the highs harder; the overall tone stays the same" },
    { "hpf", "HPF", "high-pass, 18 dB per octave: off, 50, 80, 160 or 300 Hz" },
    { "hpfPos", "HPF PRE / POST", "PRE: cut before the drive (cleaner low end). POST: after it" },
    { "micLine", "INPUT", "MIC drives the preamp 10 dB harder than LINE" },
    { "micZ", "MIC Z", "mic impedance: LO loads the source (softer top, fuller low mid), HI is open" },
    { "pad", "PAD", "minus 20 dB into the preamp" },
    { "phase", "PHASE", "polarity flip" },
    { "link", "LINK", "with AUTO LEVEL off: OUTPUT follows GAIN and TRIM the other way, the level stays put" },
    { "group", "GROUP", "SOLVANEs in the same group move GAIN, STAGE, CHARACTER and AUTO LEVEL together" },
    { "meter", "SHOW", "what the VU reads: the input, the drive into the preamp or the output" },
    { "cal", "CAL", "the level that reads 0 VU: -24, -18 or -12 dBFS" },
    { "learnSrc", "LEARN", "listens 3 seconds and sets GAIN and TRIM for this source: VOX, KICK, BASS or BUS" },
    { "eqIn", "EQ IN", "the three bands in or out" },
    { "eqPos", "EQ PLACE", "PRE: the EQ drives the preamp. POST: the classic place, after it" },
    { "lowGain", "LOW GAIN", "low shelf, plus or minus 15 dB" },
    { "lowFreq", "LOW FREQ", "35, 60, 110 or 220 Hz" },
    { "midGain", "MID GAIN", "broad bell, plus or minus 15 dB" },
    { "midFreq", "MID FREQ", "360 Hz to 7.2 kHz" },
    { "highGain", "HIGH GAIN", "high shelf, plus or minus 15 dB" },
    { "highFreq", "HIGH FREQ", "8, 12 or 16 kHz" },
    { "autoLevel", "AUTO LEVEL", "MATCH keeps the loudness while you drive. FOLLOW lets 30 % of the drive through. OFF: the raw level" },
    { "stereoMode", "ST / M / S", "the preamp on both sides, the mid only or the side only" },
    { "delta", "DELTA", "listen to only what SOLVANE adds" },
    { "clip", "CLIP", "a soft safety clipper: never above -0.3 dBFS" },
    { "output", "OUTPUT", "output level" },
    { "mix", "MIX", "parallel blend with the dry signal, phase aligned" },
    { "drift", "DRIFT", "component tolerance of the channel: subtle differences, left and right apart" },
    { "driftChan", "CHANNEL", "which of 32 channels this SOLVANE is; every channel differs slightly" },
    { "driftAuto", "AUTO CHANNEL", "each new SOLVANE takes the next channel, like a console" },
    { "noise", "NOISE", "hiss and hum of the stage; silent when the input stops" },
    { "os", "OS", "ZERO: no latency. 2X / 4X: cleaner drive, more CPU" },
    { "bypass", "BYPASS", "SOLVANE out of the path, delay compensated" },
};

// A function-local static, so the map is built once on the first call. C++ runs that
// initialisation only once even when first calls overlap, and every later call returns the same
// map.
const std::map<juce::String, juce::String>& helpTable()
{
    static const std::map<juce::String, juce::String> table = []
    {
        std::map<juce::String, juce::String> lines;

        // emplace keeps the first entry for an ID, so a repeated ID later in the table would be
        // dropped rather than replace the earlier line.
        for (const auto& entry : helpEntries)
            lines.emplace (entry.parameterId, joinHelpText (entry.label, entry.text));

        return lines;
    }();

    return table;
}
} // namespace

// For example, ("PAD", "minus 20 dB") gives "PAD · minus 20 dB". A null label gives " · minus 20
// dB", with the separator's leading space kept.
juce::String joinHelpText (const char* label, const char* text)
{
    // A space, U+00B7 MIDDLE DOT and a space.
    static const juce::String separator = juce::String::fromUTF8 (" \xc2\xb7 ");

    return juce::String::fromUTF8 (label != nullptr ? label : "") + separator
         + juce::String::fromUTF8 (text != nullptr ? text : "");
}

// The empty ID is handled like any other unknown ID: an empty String comes back and nothing
// throws.
juce::String controlHelpText (const juce::String& parameterId)
{
    const auto& table = helpTable();
    const auto found = table.find (parameterId);
    return found != table.end() ? found->second : juce::String();
}
} // namespace vandrel::ui
