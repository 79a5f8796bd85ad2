#pragma once

#include "Platform.h"

namespace vandrel
{
// A state restored on a thread other than the message thread, waiting for the message
// thread to flush the parameter store and to clear the undo history. `targets` holds
// each ranged parameter's restored normalised value; `reassert` is set when other work
// that sets parameters was running on the message thread while the state was restored, so
// that work may have run over it.
struct Platform::PendingRestore
{
    std::vector<float> targets;
    Identity identity;
    bool reassert = false;
};
} // namespace vandrel
