#pragma once

// A preset name in a script none of the embedded typefaces has, and what fontconfig itself
// says of this machine's fonts, asked apart from the code under test: the tests of the
// installed-font fallback skip, saying why, on a machine with no font for the script
// (scripts/setup installs one).
#include <juce_core/juce_core.h>

#include <fontconfig/fontconfig.h>

namespace solvane::test
{
// "Night vocal" in Japanese: kanji, hiragana and katakana with the prolonged-sound mark.
inline juce::String japaneseName()
{
    return juce::String::fromUTF8 ("\xe5\xa4\x9c\xe3\x81\xae\xe3\x83\x9c\xe3\x83\xbc\xe3\x82\xab\xe3\x83\xab");
}

// As many characters as the text has, of a code point no font maps: the text as boxes.
inline juce::String boxesFor (const juce::String& text)
{
    return juce::String::repeatedString (juce::String::charToString ((juce::juce_wchar) 0x10fffd), text.length());
}

// True when, for every character of the text, some installed outline font has it.
inline bool installedFontsCover (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        auto* const characters = FcCharSetCreate();
        FcCharSetAddChar (characters, (FcChar32) p.getAndAdvance());

        auto* const pattern = FcPatternCreate();
        FcPatternAddCharSet (pattern, FC_CHARSET, characters);
        FcPatternAddBool (pattern, FC_OUTLINE, FcTrue);
        auto* const objects = FcObjectSetBuild (FC_FILE, nullptr);
        auto* const fonts = FcFontList (nullptr, pattern, objects);
        const auto found = fonts != nullptr && fonts->nfont > 0;

        if (fonts != nullptr)
            FcFontSetDestroy (fonts);

        FcObjectSetDestroy (objects);
        FcPatternDestroy (pattern);
        FcCharSetDestroy (characters);

        if (! found)
            return false;
    }

    return true;
}

inline const char* noInstalledFontMessage()
{
    return "no installed font has the characters of the Japanese name (fc-list :lang=ja shows none); "
           "scripts/setup installs fonts-wqy-microhei, which has them";
}
} // namespace solvane::test
