/*
 * Works out, from the MIDI map in the plug-in's own state, which parameters a buffer's control
 * changes move and to what value, then polls until the plug-in shows those values.
 * controllerTargets reads the state XML's "MIDI" child, and awaitControllerTargets checks every
 * target, running the message loop in 5 ms slices.
 */
#include "ControllerTargets.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace solvane::host
{
namespace
{
constexpr int pollMs = 5;

bool shows (HostedPlugin& plugin, const ControllerTarget& target)
{
    const auto value = plugin.hostValue (target.id);

    if (! value.has_value())
        return false;

    // A stepped parameter lands on its nearest step; a continuous one within half a
    // controller step, whatever finer grid the plug-in rounds it to.
    const auto steps = plugin.hostSteps (target.id);

    if (steps > 1)
    {
        const auto last = (double) (steps - 1);
        // With 5 steps, a target of 0.6 rounds to step 2 of 4, that is 0.5, and is accepted within
        // 0.0625.
        return std::abs (*value - std::round (target.value * last) / last) < 0.25 / last;
    }

    // Half a controller step is about 0.0039.
    return std::abs (*value - target.value) <= 0.5 / 127.0;
}
} // namespace

std::vector<ControllerTarget> controllerTargets (HostedPlugin& plugin, const juce::MidiBuffer& midi)
{
    const auto state = plugin.getPluginState();

    if (! state.has_value() || state->isEmpty())
        return {};

    const auto xml = juce::AudioProcessor::getXmlFromBinary (state->getData(), (int) state->getSize());
    const auto* map = xml != nullptr ? xml->getChildByName ("MIDI") : nullptr;

    if (map == nullptr)
        return {};

    std::map<int, juce::String> parameterForController;

    for (const auto* mapping : map->getChildWithTagNameIterator ("CC"))
        parameterForController[mapping->getIntAttribute ("cc", -1)] = mapping->getStringAttribute ("param");

    std::map<juce::String, double> last;

    // Events come in sample order and the channel is ignored, so each parameter keeps its latest
    // value, for example 127 becomes 1.0.
    for (const auto event : midi)
    {
        const auto message = event.getMessage();

        if (! message.isController())
            continue;

        const auto found = parameterForController.find (message.getControllerNumber());

        if (found != parameterForController.end() && plugin.hostValue (found->second).has_value())
            last[found->second] = message.getControllerValue() / 127.0;
    }

    std::vector<ControllerTarget> targets;

    for (const auto& [id, value] : last)
        targets.push_back ({ id, value });

    return targets;
}

bool awaitControllerTargets (HostedPlugin& plugin, const std::vector<ControllerTarget>& targets, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    for (;;)
    {
        // An empty target list is true at once; the deadline is checked only after a failed check.
        if (std::all_of (targets.begin(), targets.end(), [&] (const auto& t) { return shows (plugin, t); }))
            return true;

        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;

        plugin.pump (pollMs);
    }
}
} // namespace solvane::host
