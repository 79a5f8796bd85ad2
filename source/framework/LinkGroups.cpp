/*
 * Keeps the processors of one process in step by polling. Each Member's timer calls tick every 50
 * ms, which compares the rounded linked values with those it saw last and hands each change to
 * every other registered member of the same group. A receiving member clamps the value, sets it
 * inside a change gesture and records it as seen, so its own next tick finds nothing new. The
 * registry is a shared static list: construction adds to it and destruction removes from it. Group
 * 0 links nothing.
 */
#include "LinkGroups.h"

#include <algorithm>

namespace vandrel::LinkGroups
{
namespace
{
struct Linked
{
    const char* id;
    // True: the sender's step difference is added to the receiver's own value. False: the receiver
    // takes the sender's value outright.
    bool relative;
};

// Gain moves by the same number of steps everywhere, so each instance keeps its own drive;
// the others are copied.
constexpr std::array<Linked, Member::numLinked> linkedParameters { {
    { "gain", true },
    { "voice", false },
    { "character", false },
    { "autoLevel", false },
} };

constexpr const char* groupId = "group";

// A parameter that is not found reads as 0, which for the group means unlinked.
int roundedRaw (const juce::AudioProcessorValueTreeState& store, const char* id)
{
    if (auto* raw = store.getRawParameterValue (id))
        return juce::roundToInt (raw->load());

    return 0;
}
} // namespace

std::vector<Member*>& linkRegistry()
{
    static std::vector<Member*> registry;
    return registry;
}

Member::Member (juce::AudioProcessorValueTreeState& store)
    : parameters (store)
{
    // Taking the current values first means a new member pushes nothing on its first tick.
    snapshot();
    linkRegistry().push_back (this);
    startTimer (tickMs);
}

Member::~Member()
{
    stopTimer();
    auto& registry = linkRegistry();
    registry.erase (std::remove (registry.begin(), registry.end(), this), registry.end());
}

void Member::timerCallback()
{
    tick();
}

int Member::group() const
{
    return roundedRaw (parameters, groupId);
}

int Member::roundedValue (int linkedIndex) const
{
    return roundedRaw (parameters, linkedParameters[(size_t) linkedIndex].id);
}

void Member::snapshot()
{
    for (int i = 0; i < numLinked; ++i)
        lastValues[(size_t) i] = roundedValue (i);

    lastGroup = group();
}

void Member::tick()
{
    const auto current = group();

    // Joining, leaving or changing a group pushes nothing by itself.
    if (current != lastGroup || current == 0)
    {
        snapshot();
        return;
    }

    for (int i = 0; i < numLinked; ++i)
    {
        const auto value = roundedValue (i);
        auto& last = lastValues[(size_t) i];

        if (value == last)
            continue;

        // Example: gain going from 3 to 5 sends +2, so a member at 1 moves to 3; voice going to 2
        // sends 2.
        const auto change = linkedParameters[(size_t) i].relative ? value - last : value;
        last = value;

        // Only members whose own group matches receive the change, and the sender is skipped.
        for (auto* other : linkRegistry())
            if (other != this && other->group() == current)
                other->receive (i, change);
    }
}

void Member::receive (int linkedIndex, int change)
{
    auto* parameter = parameters.getParameter (linkedParameters[(size_t) linkedIndex].id);

    if (parameter == nullptr)
        return;

    const auto now = roundedValue (linkedIndex);
    auto value = linkedParameters[(size_t) linkedIndex].relative ? now + change : change;

    const auto& range = parameter->getNormalisableRange();
    const auto lowest = (int) range.start;
    const auto highest = (int) std::max (range.start, range.end);
    // Example: with a range of 0 to 10, a receiver at 9 and a change of +3 gives 12, which is
    // clamped to 10.
    value = value < lowest ? lowest : std::min (value, highest);

    // Remembered as seen, so this member does not push the same change back.
    lastValues[(size_t) linkedIndex] = value;

    // An unchanged value opens no gesture and tells the host nothing.
    if (value != now)
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) value));
        parameter->endChangeGesture();
    }
}
} // namespace vandrel::LinkGroups
