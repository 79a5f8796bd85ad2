#include "InstalledFonts.h"

#include "MemoryTypeface.h"

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <unordered_map>
#include <vector>

namespace tarn
{
namespace
{
// One installed face, in fontconfig's order of preference; its typeface is read when a
// character first needs it.
struct InstalledFace
{
    juce::String file;
    int index = 0;
    FcCharSet* characters = nullptr;
    juce::Typeface::Ptr typeface;
    bool unreadable = false;
};

class InstalledFonts
{
public:
    ~InstalledFonts()
    {
        for (auto& face : faces)
            FcCharSetDestroy (face.characters);
    }

    juce::Typeface::Ptr typefaceFor (const juce::juce_wchar character)
    {
        const std::lock_guard<std::mutex> lock (mutex);

        if (const auto known = chosen.find (character); known != chosen.end())
            return known->second;

        if (! sorted)
        {
            sortInstalledFaces();
            sorted = true;
        }

        auto& choice = chosen[character];

        for (auto& face : faces)
        {
            if (face.unreadable || ! FcCharSetHasChar (face.characters, (FcChar32) character))
                continue;

            if (face.typeface == nullptr)
                face.typeface = typefaceFromFontFile (face.file, face.index);

            if (face.typeface == nullptr)
            {
                face.unreadable = true;
                continue;
            }

            choice = face.typeface;
            break;
        }

        return choice;
    }

private:
    // The fonts fontconfig would offer for sans-serif text in the user's language, best
    // first, each kept only when it adds characters to those before it. Bitmap-only faces
    // (colour emoji among them) are left out: their glyphs are no outlines to draw.
    void sortInstalledFaces()
    {
        auto* const pattern = FcNameParse (reinterpret_cast<const FcChar8*> ("sans-serif"));

        if (pattern == nullptr)
            return;

        FcConfigSubstitute (nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute (pattern);

        FcResult result = FcResultNoMatch;

        if (auto* const set = FcFontSort (nullptr, pattern, FcTrue, nullptr, &result))
        {
            for (int i = 0; i < set->nfont; ++i)
                addFace (set->fonts[i]);

            FcFontSetDestroy (set);
        }

        FcPatternDestroy (pattern);
    }

    void addFace (FcPattern* font)
    {
        FcChar8* file = nullptr;
        FcCharSet* characters = nullptr;
        FcBool outline = FcFalse;
        int index = 0;

        if (FcPatternGetString (font, FC_FILE, 0, &file) != FcResultMatch
            || FcPatternGetCharSet (font, FC_CHARSET, 0, &characters) != FcResultMatch)
            return;

        if (FcPatternGetBool (font, FC_OUTLINE, 0, &outline) == FcResultMatch && outline == FcFalse)
            return;

        FcPatternGetInteger (font, FC_INDEX, 0, &index);

        // A copy of our own: fontconfig's may live in its cache files, which it lets go
        // when its configuration is reloaded.
        auto* const copy = FcCharSetCreate();

        if (copy == nullptr)
            return;

        if (FcCharSetMerge (copy, characters, nullptr) == FcFalse)
        {
            FcCharSetDestroy (copy);
            return;
        }

        InstalledFace face;
        face.file = juce::String::fromUTF8 (reinterpret_cast<const char*> (file));
        face.index = index;
        face.characters = copy;
        faces.push_back (std::move (face));
    }

    std::mutex mutex;
    bool sorted = false;
    std::vector<InstalledFace> faces;
    std::unordered_map<juce::juce_wchar, juce::Typeface::Ptr> chosen;
};
} // namespace

juce::Typeface::Ptr installedTypefaceFor (const juce::juce_wchar character)
{
    static InstalledFonts fonts;
    return fonts.typefaceFor (character);
}
} // namespace tarn
