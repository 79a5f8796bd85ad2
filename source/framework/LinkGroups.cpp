#include "LinkGroups.h"

namespace vandrel::LinkGroups
{
Member::Member (juce::AudioProcessorValueTreeState& store)
    : parameters (store)
{
    juce::ignoreUnused (parameters);
}
} // namespace vandrel::LinkGroups
