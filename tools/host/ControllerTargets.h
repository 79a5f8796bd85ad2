#pragma once

#include "HostedPlugin.h"

#include <vector>

namespace solvane::host
{
// A parameter the plug-in's MIDI map moves, and the 0..1 value the last control change
// sent to it asks for.
struct ControllerTarget
{
    juce::String id;
    double value = 0.0;
};

// Reads the MIDI map from the plug-in's own state (its "MIDI" child) and, for each mapped
// controller that `midi` sends on any channel, the value of the last such message.
std::vector<ControllerTarget> controllerTargets (HostedPlugin& plugin, const juce::MidiBuffer& midi);

// Runs the message loop until every target shows its value, as the plug-in sets it on its
// message thread some time after the block that carried it. False after `timeoutMs`.
bool awaitControllerTargets (HostedPlugin& plugin, const std::vector<ControllerTarget>& targets, int timeoutMs);
} // namespace solvane::host
