// Host-state blobs through the processor's setStateInformation road (the Platform's
// setState). An accepted state leaves every parameter finite and inside its range, and
// saving it, loading that and saving again gives the same bytes.
#include "FuzzSupport.h"

#include "framework/FactoryPresets.h"
#include "processor/SolvaneProcessor.h"

#include <memory>

using namespace solvane::fuzz;

namespace
{
juce::MemoryBlock stateOf (SolvaneProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

void writeSeeds()
{
    auto processor = std::make_unique<SolvaneProcessor>();
    writeSeed (stateOf (*processor));

    for (int index = 1; index < (int) vandrel::factoryPresets().size(); index += 3)
    {
        processor->platform.loadProgram (index, false);
        processor->platform.drainDeferred();
        writeSeed (stateOf (*processor));
    }

    processor->platform.setUiScale (1.5f);
    processor->parameters.getParameter ("gain")->setValueNotifyingHost (0.8f);
    processor->parameters.getParameter ("os")->setValueNotifyingHost (1.0f);
    writeSeed (stateOf (*processor));
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialiseOnce();
    writeSeedsIfAsked (writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // One instance for the run, as a host keeps one while it restores state after state: an
    // accepted state sets every parameter, so what an earlier input left changes nothing.
    static auto* processor = new SolvaneProcessor();

    if (processor->platform.setState (data, (int) size))
    {
        requireParametersInRange (*processor);

        const auto saved = stateOf (*processor);
        require (processor->platform.setState (saved.getData(), (int) saved.getSize()), "a saved state is refused");
        requireParametersInRange (*processor);
        require (stateOf (*processor) == saved, "save, load and save again changed the state's bytes");
    }

    deliverMessages();
    return 0;
}
