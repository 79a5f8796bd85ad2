/*
 * Finds an embedded asset by its file name and parses its bytes as SVG into a drawable.
 */
#include "DrawableResource.h"

#include "uikit/EmbeddedResources.h"

namespace tarn
{
std::unique_ptr<juce::Drawable> loadDrawableResource (const juce::String& fileName)
{
    for (int i = 0; i < assetResourceCount; ++i)
    {
        if (fileName != juce::String (assetFileNames[i]))
            continue;

        int size = 0;
        const auto* data = assetResource (assetIdentifiers[i], size);
        // When data is missing, empty or not SVG, the loop goes on to later entries with the same
        // name, and the function ends with null.
        const auto text = data != nullptr && size > 0 ? juce::String::fromUTF8 (data, size) : juce::String();

        if (const auto svg = juce::parseXML (text))
            if (auto drawable = juce::Drawable::createFromSVG (*svg))
                return drawable;
    }

    return nullptr;
}
} // namespace tarn
