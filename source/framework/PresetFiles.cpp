/*
 * Turns typed names into file names and moves presets between PresetData and XML files. Writing
 * builds one root element whose attributes are the parameter values plus four meta attributes.
 * Reading parses a size-bounded file, takes the meta attributes back, and keeps as values only
 * those other attributes whose text looks like a number. Tags pass through one parser whether they
 * were typed or read from a file.
 */
#include "PresetFiles.h"

#include "BoundedXml.h"
#include "NumberText.h"
#include "PresetValues.h"

namespace vandrel
{
namespace
{
const juce::Identifier presetTag ("SOLVANEPRESET");
const juce::String presetExtension (".solvane");

// Longest name whose file name fits the file system's 255 bytes: name + ".solvane", and
// while it is written, JUCE's temporary sibling (name + "_temp" + 8 hex digits + ".solvane").
constexpr size_t maxNameBytes = 255 - 8 - 13;

// Keeps characters from space upward except the range 0x7f to 0x9f, so tabs and line breaks go
// too. The UTF-8 size of the input is enough to preallocate, because the result is never longer.
juce::String withoutControlCharacters (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c >= 0x20 && ! (c >= 0x7f && c <= 0x9f))
            result << juce::String::charToString (c);
    }

    return result;
}

juce::String withoutFinalDots (juce::String text)
{
    // Trailing spaces left behind a dropped dot are trimmed each round, so "Mix . ." ends as
    // "Mix".
    while (text.isNotEmpty() && text.getLastCharacter() == '.')
        text = text.dropLastCharacters (1).trimEnd();

    return text;
}

juce::String cappedToFileNameBytes (juce::String text)
{
    // Drops whole characters, never single bytes, so a multi-byte character at the limit goes
    // whole. The end is cleaned again because the cut can leave spaces or dots behind.
    while (text.getNumBytesAsUTF8() > maxNameBytes)
        text = text.dropLastCharacters (1);

    return withoutFinalDots (text.trimEnd());
}

bool isReservedDeviceName (const juce::String& name)
{
    static const juce::StringArray reserved = []
    {
        juce::StringArray names { "CON", "PRN", "AUX", "NUL" };

        for (int i = 1; i <= 9; ++i)
        {
            names.add ("COM" + juce::String (i));
            names.add ("LPT" + juce::String (i));
        }

        return names;
    }();

    // Compared ignoring case, so "con" and "Com3" are refused too. Only the bare name is matched,
    // not one followed by more text.
    return reserved.contains (name, true);
}

bool isPlainNumber (const juce::String& text)
{
    // A shape check only: "1-2" passes here and is left to readNumber. Text with no digit, such as
    // "e" or "-", is refused.
    return text.isNotEmpty() && text.containsOnly ("0123456789.-+eE") && text.containsAnyOf ("0123456789");
}
} // namespace

juce::String sanitisePresetName (const juce::String& name)
{
    // Trimmed before and after being made legal, because dropping characters can leave spaces at
    // either end. Dots are stripped before capping and again by the cap.
    auto result = juce::File::createLegalFileName (withoutControlCharacters (name.trim())).trim();
    result = cappedToFileNameBytes (withoutFinalDots (result));

    return isReservedDeviceName (result) ? juce::String() : result;
}

juce::StringArray parsePresetTags (const juce::String& tagText)
{
    juce::StringArray tokens;
    tokens.addTokens (tagText, ",;", "\"");

    juce::StringArray tags;

    for (auto token : tokens)
    {
        token = token.trim();

        while (token.startsWithChar ('#'))
            token = token.substring (1);

        token = token.trim().toLowerCase();

        if (token.isNotEmpty())
            tags.addIfNotAlreadyThere (token);
    }

    return tags;
}

std::unique_ptr<juce::XmlElement> createPresetElement (const PresetData& preset)
{
    auto element = std::make_unique<juce::XmlElement> (presetTag);

    for (const auto& value : preset.values)
    {
        const auto id = value.name.toString();

        // Non-preset parameters, meta keys and IDs that cannot be attribute names are skipped. A
        // value is therefore never written under a meta key that reading would treat as meta.
        if (isNonPresetParameter (id) || isPresetMetaKey (id) || ! juce::XmlElement::isValidXmlName (id))
            continue;

        // The value goes through a var, so it is written as the text of its double.
        element->setAttribute (value.name, juce::var ((double) value.value).toString());
    }

    const auto category = preset.meta.category.trim();
    element->setAttribute ("presetName", preset.name.trim());
    // An empty category is stored as "User", the same default reading applies.
    element->setAttribute ("presetCategory", category.isEmpty() ? juce::String ("User") : category);
    element->setAttribute ("presetTags", preset.meta.tags.joinIntoString (", "));
    element->setAttribute ("presetDescription", preset.meta.description.trim());
    return element;
}

std::optional<PresetData> readPresetFile (const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return std::nullopt;

    const auto root = parseBoundedXml (file);

    // The root tag is matched ignoring letter case.
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase (presetTag.toString()))
        return std::nullopt;

    PresetData preset;
    // A file without a name attribute goes by its own file name without the extension.
    preset.name = root->hasAttribute ("presetName") ? root->getStringAttribute ("presetName")
                                                    : file.getFileNameWithoutExtension();

    const auto category = root->getStringAttribute ("presetCategory", "User").trim();
    preset.meta.category = category.isEmpty() ? juce::String ("User") : category;
    preset.meta.tags = parsePresetTags (root->getStringAttribute ("presetTags"));
    preset.meta.description = root->getStringAttribute ("presetDescription").trim();

    // Every attribute is tried in file order, and meta keys are skipped. Without that check,
    // presetName="120" would become a parameter value.
    for (int i = 0; i < root->getNumAttributes(); ++i)
    {
        const auto name = root->getAttributeName (i);
        const auto text = root->getAttributeValue (i).trim();

        if (! isPresetMetaKey (name) && isPlainNumber (text))
            preset.values.set (name, readNumber (text));
    }

    return preset;
}

bool writePresetFile (const juce::File& file, const PresetData& preset)
{
    return createPresetElement (preset)->writeTo (file);
}

juce::File presetFileWithExtension (const juce::File& file)
{
    // For example, "Warm.SOLVANE" is kept as it is, "Warm.xml" becomes "Warm.solvane", and "Warm"
    // gains the extension.
    return file.getFileExtension().equalsIgnoreCase (presetExtension) ? file : file.withFileExtension (presetExtension);
}
} // namespace vandrel
