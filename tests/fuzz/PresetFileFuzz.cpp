// Preset files through the preset library's reader and the Platform's load. Once an
// accepted file's values are applied, every parameter is finite and inside its range, and
// saving, loading that file and saving again gives the same bytes.
#include "FuzzSupport.h"

#include "framework/FactoryPresets.h"
#include "framework/PresetFiles.h"
#include "processor/SolvaneProcessor.h"

#include <memory>

using namespace solvane::fuzz;

namespace
{
juce::File scratchFolder()
{
    static const auto folder = []
    {
        auto made = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("fuzz-presets");
        made.createDirectory();
        return made;
    }();

    return folder;
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    require (file.loadFileAsData (data), "a saved preset cannot be read back");
    return data;
}

void writeSeeds()
{
    auto processor = std::make_unique<SolvaneProcessor>();
    auto& platform = processor->platform;
    const auto file = scratchFolder().getChildFile ("seed.solvane");

    for (int index = 0; index < (int) vandrel::factoryPresets().size(); index += 2)
    {
        platform.loadProgram (index, false);
        platform.drainDeferred();
        require (platform.saveToFile (file), "a seed preset cannot be saved");
        writeSeed (bytesOf (file));
    }

    // One with every descriptive field filled in, as the metadata editor writes them.
    vandrel::PresetData preset;
    preset.name = "Seed \"Quoted\" & <Marked>";
    preset.meta.category = "Vocals";
    preset.meta.tags = vandrel::parsePresetTags ("warm, #bright; \"a, b\"");
    preset.meta.description = juce::String::fromUTF8 ("Line one\nLine two \xc3\xa9\xe2\x80\x94 done");
    preset.values.set ("gain", 25.0);
    preset.values.set ("voice", 2.0);
    preset.values.set ("mix", 80.0);
    require (vandrel::writePresetFile (file, preset), "a seed preset cannot be written");
    writeSeed (bytesOf (file));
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
    const auto input = scratchFolder().getChildFile ("input.solvane");
    // Saved twice under one name, since the name a file is saved under goes into it.
    const auto saved = scratchFolder().getChildFile ("saved.solvane");
    require (input.replaceWithData (data, size), "cannot write the input file");

    // The library's reader and writer alone keep the name and the descriptive fields too.
    if (const auto read = vandrel::readPresetFile (input))
    {
        const auto copy = scratchFolder().getChildFile ("copy.solvane");
        require (vandrel::writePresetFile (copy, *read), "an accepted preset cannot be written");
        const auto written = bytesOf (copy);
        const auto reread = vandrel::readPresetFile (copy);
        require (reread.has_value(), "a written preset is refused");
        require (vandrel::writePresetFile (copy, *reread), "a reread preset cannot be written");
        require (bytesOf (copy) == written, "write, read and write again changed the preset file's bytes");
    }

    // One instance for the run, as a user loads preset after preset into one plug-in: a
    // loaded preset sets every parameter, so what an earlier input left changes nothing.
    static auto* processor = new SolvaneProcessor();
    auto& platform = processor->platform;

    if (platform.loadFromFile (input))
    {
        platform.drainDeferred();
        requireParametersInRange (*processor);

        require (platform.saveToFile (saved), "an accepted preset cannot be saved");
        const auto first = bytesOf (saved);
        require (platform.loadFromFile (saved), "a saved preset is refused");
        platform.drainDeferred();
        requireParametersInRange (*processor);
        require (platform.saveToFile (saved), "a reloaded preset cannot be saved");
        require (bytesOf (saved) == first, "save, load and save again changed the preset file's bytes");
    }

    deliverMessages();
    return 0;
}
