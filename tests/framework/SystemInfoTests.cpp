/*
 * Tests the system-info helpers. `wrapperTypeName` maps JUCE wrapper types to names, with
 * `wrapperType_Undefined` reported as "CLAP". `systemInfoText` gives nine fixed-order lines
 * describing build, host, OS, CPU, audio state, bus layout, parameter setup and the settings and
 * log paths. The audio line is checked both for a fresh processor and after a rate, buffer,
 * latency and offline mode are set.
 */
#include "framework/SystemInfo.h"
#include "processor/SolvaneProcessor.h"

#include "JucePrinters.h"

#include <gtest/gtest.h>

#include <regex>

using namespace vandrel;

TEST (SystemInfo, FormatNames)
{
    using P = juce::AudioProcessor;
    EXPECT_EQ (wrapperTypeName (P::wrapperType_VST3), "VST3");
    EXPECT_EQ (wrapperTypeName (P::wrapperType_Undefined), "CLAP");
    EXPECT_EQ (wrapperTypeName (P::wrapperType_Standalone), "Standalone");

    // A processor created without an announced wrapper type is `Undefined`, which is reported as
    // CLAP.
    SolvaneProcessor undefined;
    EXPECT_EQ (wrapperTypeName (undefined), "CLAP");

    // The VST3 wrapper announces its type before it makes the processor.
    P::setTypeOfNextNewPlugin (P::wrapperType_VST3);
    SolvaneProcessor vst3;
    // The type is reset at once so that processors created later in the test program are not
    // tagged VST3.
    P::setTypeOfNextNewPlugin (P::wrapperType_Undefined);
    EXPECT_EQ (wrapperTypeName (vst3), "VST3");
    // The second argument is the build number shown in the first line.
    EXPECT_TRUE (systemInfoLines (vst3, 24)[0].startsWith ("SOLVANE 1.0.2 (build 24, VST3, 64-bit, built "));
}

TEST (SystemInfo, Texts)
{
    SolvaneProcessor processor;
    auto lines = juce::StringArray::fromLines (systemInfoText (processor));
    ASSERT_EQ (lines.size(), 9);

    EXPECT_TRUE (std::regex_match (lines[0].toStdString(),
                                   std::regex (R"(SOLVANE 1\.0\.2 \(build 24, CLAP, 64-bit, built [A-Z][a-z]{2} \d{1,2} \d{4}\))")))
        << lines[0];
    EXPECT_TRUE (lines[1].startsWith ("Host: "));
    EXPECT_EQ (lines[2], "OS: " + juce::SystemStats::getOperatingSystemName() + " 64-bit");
    EXPECT_TRUE (std::regex_match (lines[3].toStdString(),
                                   std::regex (R"(CPU: .*, \d+ cores / \d+ threads(, AVX2)?; RAM \d+\.\d GB)")))
        << lines[3];
    // A fresh processor has no sample rate yet, so the line reads "not playing" with a buffer of
    // 0.
    EXPECT_EQ (lines[4], "Audio: not playing, buffer 0, latency " + juce::String (processor.getLatencySamples()) + " samples");
    EXPECT_EQ (lines[5], "Layout: 2 in / 2 out, sidechain off");
    // The drift channel is compared through `parameterText` rather than as a literal.
    EXPECT_EQ (lines[6], "Setup: stage Tube, character I, gain 20 dB, auto level Match, OS 2x, cal -18 dBFS, drift channel "
                             + parameterText (processor, "driftChan"));
    EXPECT_EQ (lines[7], "Settings: $XDG_CONFIG_HOME/Tarn DSP/SOLVANE");
    EXPECT_EQ (lines[8], "Log: $XDG_CONFIG_HOME/Tarn DSP/SOLVANE/logs/solvane.log");
    // An unknown parameter id gives "?" rather than failing.
    EXPECT_EQ (parameterText (processor, "nope"), "?");

    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.setLatencySamples (49);
    processor.setNonRealtime (true);
    // 49 samples at 48000 Hz is 1.0208 ms, shown as "1.02 ms"; non-realtime mode adds "offline
    // render".
    EXPECT_EQ (systemInfoLines (processor, 24)[4], "Audio: 48000 Hz, buffer 512, latency 49 samples (1.02 ms), offline render");
}
