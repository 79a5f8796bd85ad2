#include "FactoryPresets.h"

namespace vandrel
{
const std::vector<FactoryPreset>& factoryPresets()
{
    static const std::vector<FactoryPreset> presets = []
    {
        std::vector<FactoryPreset> list;
        list.push_back ({ "Init", "Init", {}, "Every control at its default.",
                          juce::StringArray::fromTokens ("default init", " ", ""), false });
        return list;
    }();

    return presets;
}

juce::String factoryProgramName (int index)
{
    const auto& presets = factoryPresets();

    if (index < 0 || index >= (int) presets.size())
        return {};

    const auto& preset = presets[(size_t) index];
    return index == 0 ? preset.name : preset.category + " - " + preset.name;
}
} // namespace vandrel
