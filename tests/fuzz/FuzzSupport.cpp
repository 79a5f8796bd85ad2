#include "FuzzSupport.h"

#include "TestEnvironment.h"
#include "framework/BoundedXml.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace juce
{
// JUCE's own step of its dispatch loop (juce_linux_Messaging.cpp): one waiting message, or
// false when none waits.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace solvane::fuzz
{
namespace
{
juce::File seedFolder;
int seedsWritten = 0;
} // namespace

void initialiseOnce()
{
    // Never shut down: libFuzzer ends the process with exit(), which destroys function-local
    // statics (JUCE's and ours) in an order no shutdown could follow. The fuzzer lane checks
    // for leaks after every input instead of at exit.
    static auto* home = new test::TemporaryHome();
    static auto* juceRunning = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (home, juceRunning);
}

void deliverMessages()
{
    for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

void writeSeedsIfAsked (const std::function<void()>& write)
{
    const auto* folder = std::getenv ("SOLVANE_FUZZ_WRITE_SEEDS");

    if (folder == nullptr)
        return;

    seedFolder = juce::File (juce::String (folder));
    require (seedFolder.createDirectory().wasOk(), "cannot make the seed folder");
    write();
    std::printf ("%d seeds written to %s\n", seedsWritten, folder);
    std::fflush (stdout);
    std::_Exit (seedsWritten > 0 ? 0 : 1);
}

void writeSeed (const juce::MemoryBlock& data)
{
    const auto file = seedFolder.getChildFile ("seed-" + juce::String (++seedsWritten).paddedLeft ('0', 3));
    require (file.replaceWithData (data.getData(), data.getSize()), "cannot write a seed");
}

void writeSeed (const juce::String& text)
{
    writeSeed (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

void require (bool condition, const char* what)
{
    if (condition)
        return;

    std::fprintf (stderr, "fuzz invariant broken: %s\n", what);
    std::fflush (stderr);
    std::abort();
}

void requireParametersInRange (juce::AudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        const auto value = parameter->getValue();
        require (std::isfinite (value) && value >= 0.0f && value <= 1.0f, "a parameter's value is outside 0 to 1");

        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            const auto& range = ranged->getNormalisableRange();
            const auto plain = ranged->convertFrom0to1 (value);
            require (std::isfinite (plain) && plain >= range.start && plain <= range.end,
                     "a parameter's plain value is outside its range");
        }
    }
}

std::optional<juce::String> textOf (const uint8_t* data, size_t size)
{
    return vandrel::textFromUtf8 (data, size);
}
} // namespace solvane::fuzz
