// Host programs: Init and the factory presets. A host may change the program on any
// thread, the audio thread included, where only an atomic is written.
#include "Platform.h"

#include "FactoryPresets.h"

namespace vandrel
{
void Platform::setCurrentProgram (int index)
{
    if ((unsigned int) index >= (unsigned int) numPrograms)
        return;

    pendingProgram.exchange (index);

    // Elsewhere the timer loads it: asking JUCE for the thread takes a lock and posting a
    // message allocates, neither of which the audio thread may do.
    if (isMessageThread())
        takePendingProgram();
}

void Platform::takePendingProgram()
{
    const auto index = pendingProgram.exchange (-1);

    if (index >= 0 && index != currentProgram.load())
        loadProgram (index, false);
}

juce::String Platform::factoryProgramName (int index)
{
    return vandrel::factoryProgramName (index);
}
} // namespace vandrel
