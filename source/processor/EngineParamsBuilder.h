#pragma once

#include "RawParameterValues.h"
#include "dsp/EngineParams.h"

// Converts the raw parameter values into the engine's units. Allocation-free, for the
// audio thread; every field comes out finite.
EngineParams makeEngineParams (const RawParameterValues& values) noexcept;
