#include "PanelImages.h"

#include "uikit/EmbeddedResources.h"

namespace vandrel::ui
{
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

juce::int64 decodedImageBytes()
{
    juce::int64 total = 0;

    for (const auto& entry : imageCache())
    {
        if (entry.second.isNull())
            continue;

        const juce::Image::BitmapData pixels (entry.second, juce::Image::BitmapData::readOnly);
        total += (juce::int64) pixels.lineStride * pixels.height;
    }

    return total;
}

void clearImageCache()
{
    imageCache().clear();
}
} // namespace vandrel::ui
