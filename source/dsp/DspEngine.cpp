#include "DspEngine.h"

#include <algorithm>

DspEngine::DspEngine()
{
    for (auto& level : levelDb)
        level.store (-100.0f, std::memory_order_relaxed);
}

void DspEngine::prepare (double newSampleRate, int maximumBlock)
{
    maxBlock = std::max (1, maximumBlock);
    sampleRate = newSampleRate;
    firstParams = true;
    reset();
}

bool DspEngine::setParams (const EngineParams& p)
{
    const auto clampedOs = std::clamp (p.osIndex, 0, 2);
    const auto osChanged = ! firstParams && clampedOs != osIndex;

    params = p;

    if (firstParams || osChanged)
    {
        osIndex = clampedOs;
        reset();
    }

    firstParams = false;
    return osChanged;
}

void DspEngine::process (float*, float*, int)
{
}

void DspEngine::processBypassed (float*, float*, int)
{
}

void DspEngine::reset()
{
}
