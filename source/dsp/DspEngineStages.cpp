#include "DspEngine.h"

// The seam between the engine and its three stage models. Until the models are in place
// each voice passes the signal through unchanged, so the frame around them (oversampling,
// tilt, cross-fade, latency) can be checked on its own.

void DspEngine::configureStages (bool) noexcept
{
}

void DspEngine::resetStage (int) noexcept
{
}

void DspEngine::runStage (int, float*, float*, int) noexcept
{
}

void DspEngine::collectStageStatistics() noexcept
{
}
