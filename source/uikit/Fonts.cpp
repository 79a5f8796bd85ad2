#include "Fonts.h"

#include "EmbeddedResources.h"
#include "FallbackText.h"
#include "FontOptions.h"
#include "MemoryTypeface.h"

#include <array>
#include <mutex>

namespace tarn
{
namespace
{
// The file of each typeface index.
constexpr const char* typefaceFiles[typeface::count] = {
    "BarlowCondensed-Regular.ttf", "BarlowCondensed-SemiBold.ttf", "BarlowCondensed-Bold.ttf",
    "BarlowCondensed-Black.ttf",   "Barlow-Regular.ttf",           "Barlow-SemiBold.ttf",
    "Barlow-Bold.ttf",
};

// Made once for the process: the static's one-time initialisation makes concurrent first
// callers wait for the one that builds it, and a build that throws is retried by the next
// call. The slots are released from the last to the first when the library unloads.
struct TypefaceTable
{
    TypefaceTable()
    {
        for (size_t i = 0; i < slots.size(); ++i)
            slots[i] = typefaceFromResource (typefaceFiles[i]);
    }

    std::array<juce::Typeface::Ptr, typeface::count> slots;
};

const TypefaceTable& typefaceTable()
{
    static const TypefaceTable table;
    return table;
}

juce::Typeface::Ptr lendingTwin (const int index)
{
    static std::mutex mutex;
    static std::array<juce::Typeface::Ptr, typeface::count> twins;

    const std::lock_guard<std::mutex> lock (mutex);
    auto& twin = twins[(size_t) index];

    for (int i = 0; twin == nullptr && i < fontResourceCount; ++i)
    {
        if (juce::String (fontFileNames[i]) == typefaceFiles[index])
        {
            int size = 0;
            const auto* data = fontResource (fontIdentifiers[i], size);

            if (data != nullptr && size > 0)
                twin = typefaceFromFontData (data, (size_t) size, fallbackTypefaceFor);
        }
    }

    return twin;
}
} // namespace

juce::Typeface::Ptr typefaceFromResource (const juce::String& fileName)
{
    for (int i = 0; i < fontResourceCount; ++i)
    {
        if (fileName == juce::String (fontFileNames[i]))
        {
            int size = 0;
            const auto* data = fontResource (fontIdentifiers[i], size);

            if (data == nullptr || size <= 0)
                return nullptr;

            return typefaceFromFontData (data, (size_t) size);
        }
    }

    return nullptr;
}

juce::Typeface::Ptr embeddedTypeface (const int index)
{
    if (index < 0 || index >= typeface::count)
    {
        jassertfalse;
        return nullptr;
    }

    return typefaceTable().slots[(size_t) index];
}

juce::Font fontFor (const int index, const float size, const float spacing)
{
    auto options = FontOptions (embeddedTypeface (index)).withPointHeight (size);

    if (spacing != 0.0f)
    {
        // JUCE's kerning factor is a share of the pixel height; dividing by that height turns
        // the spacing into a fixed advance of spacing x size pixels, whatever the metrics.
        const auto height = options.makeFont().getHeight();

        if (height > 0.0f)
            options = options.withKerningFactor (size * spacing / height);
    }

    return options.makeFont();
}

juce::Font withFallbackGlyphs (const juce::Font& font)
{
    const auto typeface = font.getTypefacePtr();

    for (int i = 0; i < typeface::count; ++i)
    {
        if (typeface == nullptr || typeface != embeddedTypeface (i))
            continue;

        if (const auto twin = lendingTwin (i))
            return juce::Font (twin)
                .withHeight (font.getHeight())
                .withHorizontalScale (font.getHorizontalScale())
                .withExtraKerningFactor (font.getExtraKerningFactor());

        break;
    }

    return font;
}
} // namespace tarn
