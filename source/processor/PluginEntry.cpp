#include "SolvaneProcessor.h"

// The plug-in clients' factory: one processor per instance, made on the message thread.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new SolvaneProcessor();
}
