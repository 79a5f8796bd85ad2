#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <vector>

// Link groups couple the instances of one host process: every instance whose "group" is
// set to the same group follows the others' gain (by the same number of steps), stage,
// character and auto level.
namespace vandrel::LinkGroups
{
// One processor's membership. Message thread only: construction, destruction and ticks.
class Member : public juce::Timer
{
public:
    explicit Member (juce::AudioProcessorValueTreeState& store);
    ~Member() override;

    // Pushes what changed here since the last tick to the other members of the group.
    void tick();

    static constexpr int tickMs = 50;
    static constexpr int numLinked = 4;

private:
    void timerCallback() override;

    void snapshot();
    int group() const;
    int roundedValue (int linkedIndex) const;
    void receive (int linkedIndex, int change);

    juce::AudioProcessorValueTreeState& parameters;
    std::array<int, numLinked> lastValues {};
    int lastGroup = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Member)
};

// Every member of the process, in construction order; message thread only.
std::vector<Member*>& linkRegistry();
} // namespace vandrel::LinkGroups
