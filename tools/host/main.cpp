// solvane-host: loads SOLVANE.vst3 or SOLVANE.clap as a DAW would and drives it from the
// command line (information, offline rendering, state round trip, editor screenshot).
#include "Commands.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char* argv[])
{
    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    if (arguments.isEmpty() || arguments[0] == "--help" || arguments[0] == "-h")
    {
        std::cout << solvane::host::usage();
        return arguments.isEmpty() ? 2 : 0;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    return solvane::host::runCommand (arguments, std::cout, std::cerr);
}
