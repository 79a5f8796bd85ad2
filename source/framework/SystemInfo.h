#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The text the main menu copies for support requests: version and build, format, host,
// system, audio setup, main sound settings and where the user's files are.
namespace vandrel
{
inline constexpr int buildNumber = 24;
inline constexpr const char* versionText = "1.0.2";

// A path with the home folder shown as "~" and an application-data folder outside it as
// "$XDG_CONFIG_HOME"; outside both only the last component.
juce::String abbreviatePath (const juce::String& fullPath);

// The plug-in format: JUCE's name of the wrapper type, "CLAP" for the undefined type
// the CLAP deliverable leaves.
juce::String wrapperTypeName (juce::AudioProcessor::WrapperType type);
juce::String wrapperTypeName (const juce::AudioProcessor& processor);

juce::StringArray systemInfoLines (const juce::AudioProcessor& processor, int build);
juce::StringArray pathInfoLines();

// The parameter's current value text, "?" when the processor has no such parameter.
juce::String parameterText (const juce::AudioProcessor& processor, const juce::String& parameterId);

juce::String systemInfoText (const juce::AudioProcessor& processor);
} // namespace vandrel
