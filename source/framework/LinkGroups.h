#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vandrel::LinkGroups
{
// One processor's membership in the process-wide link groups.
class Member
{
public:
    explicit Member (juce::AudioProcessorValueTreeState& store);

private:
    juce::AudioProcessorValueTreeState& parameters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Member)
};
} // namespace vandrel::LinkGroups
