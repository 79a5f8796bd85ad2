/*
 * Assembles the support text as lines: a version line, then host, OS, CPU and audio lines, the bus
 * layout, a line of main parameter values and the two paths, all joined with newlines.
 * systemInfoLines takes the build number as an argument, and systemInfoText supplies buildNumber.
 */
#include "SystemInfo.h"

#include "Log.h"
#include "Settings.h"
#include "compat/HomePath.h"

namespace vandrel
{
namespace
{
int mainBusChannels (const juce::AudioProcessor& processor, bool isInput)
{
    // Bus 0 on each side is the main bus; a processor without one counts as 0 channels.
    const auto* bus = processor.getBus (isInput, 0);
    return bus != nullptr ? bus->getNumberOfChannels() : 0;
}

juce::String buildDate()
{
    // The compiler pads single-digit days ("Dec  4 2026").
    return juce::String (__DATE__).replace ("  ", " ");
}
} // namespace

juce::String abbreviatePath (const juce::String& fullPath)
{
    return tarn::compat::abbreviateHomePath (fullPath);
}

juce::String wrapperTypeName (juce::AudioProcessor::WrapperType type)
{
    const auto name = juce::String (juce::AudioProcessor::getWrapperTypeDescription (type));
    return name == "Undefined" ? juce::String ("CLAP") : name;
}

juce::String wrapperTypeName (const juce::AudioProcessor& processor)
{
    return wrapperTypeName (processor.wrapperType);
}

juce::StringArray systemInfoLines (const juce::AudioProcessor& processor, int build)
{
    juce::StringArray lines;

    lines.add (juce::String ("SOLVANE ") + versionText + " (build " + juce::String (build) + ", "
               + wrapperTypeName (processor) + ", 64-bit, built " + buildDate() + ")");

    lines.add ("Host: " + juce::String (juce::PluginHostType().getHostDescription()));
    lines.add ("OS: " + juce::SystemStats::getOperatingSystemName() + " 64-bit");

    // Memory is reported in megabytes and shown in gigabytes with one decimal: 16384 MB gives
    // "16.0 GB".
    lines.add ("CPU: " + juce::SystemStats::getCpuModel().trim() + ", "
               + juce::String (juce::SystemStats::getNumPhysicalCpus()) + " cores / "
               + juce::String (juce::SystemStats::getNumCpus()) + " threads"
               + (juce::SystemStats::hasAVX2() ? ", AVX2" : "") + "; RAM "
               + juce::String (juce::SystemStats::getMemorySizeInMegabytes() / 1024.0, 1) + " GB");

    const auto sampleRate = processor.getSampleRate();
    const auto latency = processor.getLatencySamples();
    // A sample rate of 0, as before playback is prepared, shows "not playing" and leaves out the
    // millisecond figure below.
    auto audio = "Audio: " + (sampleRate > 0.0 ? juce::String (sampleRate) + " Hz" : juce::String ("not playing"))
                 + ", buffer " + juce::String (processor.getBlockSize()) + ", latency " + juce::String (latency)
                 + " samples";

    if (sampleRate > 0.0)
        audio << " (" << juce::String (latency * 1000.0 / sampleRate, 2) << " ms)";

    if (processor.isNonRealtime())
        audio << ", offline render";

    lines.add (audio);

    // Input bus 1 is reported as the sidechain; it shows "off" when absent or disabled.
    const auto* sidechain = processor.getBus (true, 1);
    lines.add ("Layout: " + juce::String (mainBusChannels (processor, true)) + " in / "
               + juce::String (mainBusChannels (processor, false)) + " out, sidechain "
               + (sidechain != nullptr && sidechain->isEnabled() ? "on" : "off"));

    return lines;
}

juce::StringArray pathInfoLines()
{
    return { "Settings: " + abbreviatePath (tarn::settings::settingsFolder().getFullPathName()),
             "Log: " + abbreviatePath (logFilePath().getFullPathName()) };
}

juce::String parameterText (const juce::AudioProcessor& processor, const juce::String& parameterId)
{
    // Linear search over all parameters; ones without an ID are skipped and the first matching ID
    // wins.
    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            if (withId->getParameterID() == parameterId)
                return withId->getCurrentValueAsText();

    return "?";
}

juce::String systemInfoText (const juce::AudioProcessor& processor)
{
    auto lines = systemInfoLines (processor, buildNumber);

    // Each fixed parameter ID goes through parameterText, so a processor lacking one shows "?" in
    // its place.
    lines.add ("Setup: stage " + parameterText (processor, "voice") + ", character " + parameterText (processor, "character")
               + ", gain " + parameterText (processor, "gain") + ", auto level " + parameterText (processor, "autoLevel")
               + ", OS " + parameterText (processor, "os") + ", cal " + parameterText (processor, "cal")
               + ", drift channel " + parameterText (processor, "driftChan"));

    lines.addArray (pathInfoLines());
    // Lines are joined with "\n", with no trailing newline.
    return lines.joinIntoString ("\n");
}
} // namespace vandrel
