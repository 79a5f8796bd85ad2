#include "PanelImages.h"

#include "uikit/EmbeddedResources.h"

namespace vandrel::ui
{
namespace
{
bool isNumberArray (const juce::var& value, int count)
{
    if (! value.isArray() || value.size() < count)
        return false;

    for (int i = 0; i < count; ++i)
        if (! (value[i].isDouble() || value[i].isInt() || value[i].isInt64()))
            return false;

    return true;
}
} // namespace

const char* resourceByFileName (const juce::String& fileName, int& size)
{
    for (int i = 0; i < tarn::assetResourceCount; ++i)
        if (fileName == juce::String (tarn::assetFileNames[i]))
            return tarn::assetResource (tarn::assetIdentifiers[i], size);

    size = 0;
    return nullptr;
}

juce::var parseLayoutResource()
{
    int size = 0;
    const auto* data = resourceByFileName ("ui_layout.json", size);
    const auto text = data != nullptr && size > 0 ? juce::String::fromUTF8 (data, size) : juce::String();
    return juce::JSON::parse (text);
}

const juce::var& layoutJson()
{
    static const juce::var document = parseLayoutResource();
    return document;
}

std::map<juce::String, juce::Image>& imageCache()
{
    static std::map<juce::String, juce::Image> cache;
    return cache;
}

juce::Image partImage (const juce::String& name, const juce::String& extension, bool use2x)
{
    const auto fileName = name + (use2x ? "_2x." : "_1x.") + extension;
    auto& cache = imageCache();

    if (const auto found = cache.find (fileName); found != cache.end())
        return found->second;

    int size = 0;
    const auto* data = resourceByFileName (fileName, size);
    juce::Image image;

    // The decoders recognise PNG and JPEG from the bytes, not from the name.
    if (data != nullptr && size > 4)
        image = juce::ImageFileFormat::loadFrom (data, (size_t) size);

    cache.emplace (fileName, image);
    return image;
}

void clearImageCache()
{
    imageCache().clear();
}

juce::Point<float> pointFromJson (const juce::var& value)
{
    if (! isNumberArray (value, 2))
        return {};

    return { (float) value[0], (float) value[1] };
}

juce::Rectangle<float> boxFromJson (const juce::var& value)
{
    if (! isNumberArray (value, 4))
        return {};

    return { (float) value[0], (float) value[1], (float) value[2] - (float) value[0], (float) value[3] - (float) value[1] };
}

juce::Rectangle<float> partBounds (const juce::var& parts, const juce::String& partName, bool isKnob)
{
    if (partName.isEmpty() || ! parts.hasProperty (partName))
        return {};

    const auto part = parts[juce::Identifier (partName)];

    if (isKnob)
    {
        const auto centre = pointFromJson (part["centre"]);
        const auto radius = (float) part["radius"];
        return { centre.x - 1.3f * radius, centre.y - 1.3f * radius, 2.6f * radius, 2.6f * radius };
    }

    return boxFromJson (part["box"]);
}
} // namespace vandrel::ui
