#pragma once

#include "Platform.h"

namespace vandrel
{
// A state restored on a thread other than the message thread, waiting for the message
// thread to hand it to the parameter store and to clear the undo history. `targets` holds
// each ranged parameter's restored normalised value (NaN: the state left it alone);
// `reassert` is set when a queued change was running while the state was restored, so
// the change may have overwritten it.
struct Platform::PendingRestore
{
    juce::ValueTree tree;
    std::vector<float> targets;
    Identity identity;
    bool reassert = false;
    int generation = 0;
};
} // namespace vandrel
