/*
 * Holds the built-in presets as lists of parameter id and value pairs, and answers the lookups on
 * them. factoryPresetTable is the raw list. factoryPresets reorders it by the category list and
 * puts Init first, so indices, names and program names all refer to that order. quickStartPicks
 * reads the raw table instead, in table order. Each list is a function-local static built on its
 * first call; factoryTags is rebuilt on each call.
 */
#include "FactoryPresets.h"

namespace vandrel
{
namespace
{
// Lower-cases the text and splits it on spaces. Doubled spaces leave empty tokens, which are
// dropped: "Vocal  Warm" gives "vocal" and "warm".
juce::StringArray tagsFrom (const juce::String& text)
{
    auto tags = juce::StringArray::fromTokens (text.toLowerCase(), " ", {});
    tags.removeEmptyStrings();
    return tags;
}

FactoryPreset preset (const char* category, const char* name,
                      std::vector<std::pair<const char*, float>> values,
                      const char* description, const char* tagText, bool quickStart)
{
    // The description is read as UTF-8; the tag text goes through tagsFrom.
    return { category, name, std::move (values), juce::String::fromUTF8 (description), tagsFrom (tagText), quickStart };
}
} // namespace

const std::vector<FactoryPreset>& factoryPresetTable()
{
    // Built once on the first call. This order sets the order of quickStartPicks, while
    // factoryPresets regroups by category.
    static const std::vector<FactoryPreset> table {
        preset ("Vocals", "Vocal Glow",
                { { "gain", 6 }, { "hpf", 2 }, { "highFreq", 1 }, { "highGain", 3 } },
                "Tube warmth and a soft open top: the vocal steps forward.", "vocal warm tube glow", true),
        preset ("Vocals", "Vocal Forward",
                { { "voice", 1 }, { "gain", 5 }, { "hpf", 2 }, { "midFreq", 3 }, { "midGain", 2.5f } },
                "Iron body with presence pushed up front.", "vocal presence iron forward", false),
        preset ("Vocals", "Rap Grit",
                { { "voice", 2 }, { "gain", 7 }, { "hpf", 3 }, { "midFreq", 2 }, { "midGain", 2 }, { "mix", 70 } },
                "Hot 12AX7 edge blended under the clean signal.", "vocal rap grit edge parallel", false),
        preset ("Drums", "Kick Thump",
                { { "voice", 1 }, { "character", 2 }, { "gain", 7 }, { "lowFreq", 1 }, { "lowGain", 4 },
                  { "midFreq", 0 }, { "midGain", -3 } },
                "Big-core iron weight with the cardboard taken out.", "kick drum weight iron", true),
        preset ("Drums", "Snare Crunch",
                { { "voice", 2 }, { "gain", 8 }, { "midFreq", 2 }, { "midGain", 3 }, { "mix", 60 } },
                "Driven crack in parallel: body stays, the edge comes up.", "snare crunch drive parallel", false),
        preset ("Drums", "Drum Room Smash",
                { { "voice", 2 }, { "character", 2 }, { "gain", 10 }, { "hpf", 2 }, { "highFreq", 0 },
                  { "highGain", -3 }, { "mix", 50 } },
                "Room mics crushed hard and tucked in under the kit.", "drum room smash parallel crush", false),
        preset ("Drums", "Overhead Sheen",
                { { "gain", 5 }, { "hpf", 3 }, { "highFreq", 2 }, { "highGain", 2.5f } },
                "Gentle tube sheen on the cymbals, the low end cleaned up.", "overheads cymbals sheen air", false),
        preset ("Bass", "Bass DI Iron",
                { { "voice", 1 }, { "character", 1 }, { "gain", 7 }, { "lowFreq", 2 }, { "lowGain", 3 },
                  { "midFreq", 1 }, { "midGain", 2 } },
                "Steel iron weight and growl on a DI bass.", "bass di iron growl weight", true),
        preset ("Bass", "Synth Bass Heat",
                { { "voice", 0 }, { "character", 2 }, { "gain", 8 }, { "tilt", -2 } },
                "Hot-biased tube harmonics so the bass reads on small speakers.",
                "synth bass harmonics small speakers", false),
        preset ("Instruments", "Acoustic Air",
                { { "gain", 5 }, { "hpf", 2 }, { "lowFreq", 3 }, { "lowGain", -2 }, { "highFreq", 1 },
                  { "highGain", 3 } },
                "Clean tube lift on top, less boom below.", "acoustic guitar air", false),
        preset ("Instruments", "Guitar Amp Push",
                { { "voice", 2 }, { "character", 1 }, { "gain", 9 }, { "hpf", 3 }, { "highFreq", 0 },
                  { "highGain", -2 } },
                "Second stage on: a DI guitar driven into amp-like grind.", "guitar amp drive grind", true),
        preset ("Instruments", "Keys Warmth",
                { { "voice", 0 }, { "gain", 6 }, { "lowFreq", 3 }, { "lowGain", 2 }, { "tilt", -1.5f } },
                "Round, warm keys with a little body.", "keys piano rhodes warm", false),
        preset ("Mix Bus", "Mix Bus Heat",
                { { "gain", 5 }, { "mix", 40 }, { "drift", 5 } },
                "A light tube glow on the whole mix, half in parallel.", "mix bus glue tube", true),
        preset ("Mix Bus", "Console Glue",
                { { "voice", 1 }, { "gain", 5 }, { "drift", 6 }, { "lowFreq", 1 }, { "lowGain", 1 } },
                "Iron and a touch of channel drift: the tracks sit together.", "mix bus console glue iron", false),
        preset ("Mix Bus", "Side Warmth",
                { { "gain", 6 }, { "stereoMode", 2 }, { "highFreq", 1 }, { "highGain", 1.5f } },
                "Tube colour on the sides only: wider and warmer edges.", "mix wide stereo side", false),
        preset ("Creative", "Fuzz Box",
                { { "voice", 2 }, { "character", 2 }, { "gain", 10 }, { "trim", 10 }, { "hpf", 3 },
                  { "midFreq", 1 }, { "midGain", 6 } },
                "Both stages flat out: square, buzzing fuzz.", "creative fuzz distortion", false),
        preset ("Creative", "Lo-Fi Radio",
                { { "voice", 2 }, { "gain", 8 }, { "hpf", 4 }, { "eqPos", 0 }, { "midFreq", 2 }, { "midGain", 8 },
                  { "highFreq", 0 }, { "highGain", -12 }, { "noise", 6 } },
                "Small, honky and noisy, like an old radio.", "lofi radio telephone noise", true),
        preset ("Creative", "Old Tape Desk",
                { { "voice", 1 }, { "character", 2 }, { "gain", 7 }, { "drift", 9 }, { "noise", 3 },
                  { "highFreq", 2 }, { "highGain", -3 } },
                "Big iron, loose channels and a little hiss: an old desk.", "creative vintage desk noise drift", false),
    };

    return table;
}

const juce::StringArray& factoryCategories()
{
    // This order sets the order of factoryPresets. A table entry whose category is missing here
    // would be left out of it, though it would still reach quickStartPicks.
    static const juce::StringArray categories { "Vocals", "Drums", "Bass", "Instruments", "Mix Bus", "Creative" };
    return categories;
}

const std::vector<FactoryPreset>& factoryPresets()
{
    static const std::vector<FactoryPreset> presets = []
    {
        std::vector<FactoryPreset> list;
        // Init sets no values and always sits at index 0, which factoryProgramName depends on.
        list.push_back (preset ("Init", "Init", {}, "Every control at its default.", "default init", false));

        // The category loop is outside and the table loop inside, so entries keep their table
        // order within a category. Every table category is listed, so the result holds 1 + 18 = 19
        // presets.
        for (const auto& category : factoryCategories())
            for (const auto& entry : factoryPresetTable())
                if (entry.category == category)
                    list.push_back (entry);

        return list;
    }();

    return presets;
}

// Exact, case-sensitive match on the first preset with that name. "Init" gives 0, "Vocal Glow"
// gives 1, and an unknown name gives -1.
int factoryPresetIndex (const juce::String& name)
{
    const auto& presets = factoryPresets();

    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].name == name)
            return (int) i;

    return -1;
}

// Six table entries are flagged. Each pick shows the upper-cased name and the description, and
// keeps the plain name for factoryPresetIndex.
const std::vector<QuickStartPick>& quickStartPicks()
{
    static const std::vector<QuickStartPick> picks = []
    {
        std::vector<QuickStartPick> list;

        for (const auto& entry : factoryPresetTable())
            if (entry.quickStart)
                list.push_back ({ entry.name.toUpperCase(), entry.description, entry.name });

        return list;
    }();

    return picks;
}

// Includes Init's tags. A tag shared by several presets, such as "parallel", is listed once, and
// the list is sorted ignoring case.
juce::StringArray factoryTags()
{
    juce::StringArray tags;

    for (const auto& entry : factoryPresets())
        for (const auto& tag : entry.tags)
            tags.addIfNotAlreadyThere (tag);

    tags.sort (true);
    return tags;
}

// Only the ids a preset lists are set, each widened to double; Init gives an empty set.
juce::NamedValueSet factoryValueSet (const FactoryPreset& preset)
{
    juce::NamedValueSet values;

    for (const auto& [id, value] : preset.values)
        values.set (id, (double) value);

    return values;
}

// Out-of-range indices give an empty string. Index 0 is just "Init", while index 1 reads "Vocals -
// Vocal Glow".
juce::String factoryProgramName (int index)
{
    const auto& presets = factoryPresets();

    if (index < 0 || index >= (int) presets.size())
        return {};

    const auto& entry = presets[(size_t) index];
    return index == 0 ? entry.name : entry.category + " - " + entry.name;
}
} // namespace vandrel
