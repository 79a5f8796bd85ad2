#include "BoundedXml.h"

#include <cstring>

namespace vandrel
{
namespace
{
// Moves past the opener and then past the next occurrence of the marker, searching only
// after the opener as the parser does ("<!-->" does not end the comment it starts); false
// when the marker never comes.
bool skipPast (juce::String::CharPointerType& p, int openerLength, const char* marker)
{
    const auto found = juce::CharacterFunctions::find (p + openerLength, juce::CharPointer_ASCII (marker));

    if (found.isEmpty())
        return false;

    p = found + (int) std::strlen (marker);
    return true;
}

// True when p, at "&", starts a well-formed reference ("&name;", "&#digits;", "&#xhex;").
// The parser reads any other "&" on to the next ";" or a fixed number of characters,
// whatever lies between, and could so swallow closing tags this reading counts.
bool isWellFormedReference (juce::String::CharPointerType p)
{
    ++p;
    int length = 0;

    if (*p == '#')
    {
        ++p;
        const auto hex = *p == 'x' || *p == 'X';

        if (hex)
            ++p;

        for (; hex ? juce::CharacterFunctions::getHexDigitValue (*p) >= 0 : juce::CharacterFunctions::isDigit (*p); ++p)
            ++length;
    }
    else
    {
        for (; juce::CharacterFunctions::isLetterOrDigit (*p)
                || juce::CharacterFunctions::indexOfChar (juce::CharPointer_ASCII ("_.:-"), *p) >= 0; ++p)
            ++length;
    }

    return length > 0 && *p == ';';
}
} // namespace

bool isXmlWithinLimits (const juce::String& text, int maxDepth)
{
    auto p = text.getCharPointer();
    int depth = 0;

    while (! p.isEmpty())
    {
        if (*p == '&' && ! isWellFormedReference (p))
            return false;

        if (*p != '<')
        {
            ++p;
            continue;
        }

        if (juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII ("<!--"), 4) == 0)
        {
            if (! skipPast (p, 4, "-->"))
                return true; // unterminated: the parser rejects it
            continue;
        }

        if (juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII ("<![CDATA["), 9) == 0)
        {
            if (! skipPast (p, 9, "]]>"))
                return true;
            continue;
        }

        if (juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII ("<?"), 2) == 0)
        {
            // Inside an element the parser loops for ever on an instruction followed by text.
            if (depth > 0)
                return false;

            if (! skipPast (p, 2, "?>"))
                return true;
            continue;
        }

        if (juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII ("<!"), 2) == 0)
            return false;

        const bool closing = p[1] == '/';
        juce::juce_wchar quote = 0, previous = 0;

        for (++p; ! p.isEmpty(); ++p)
        {
            const auto c = *p;

            // Well-formed XML never has "<" inside a tag, not even in a quoted value. The parser
            // reads quotes only as attribute values, so a "<" after any other quote would start
            // elements this reading never counts.
            if (c == '<' || (c == '&' && ! isWellFormedReference (p)))
                return false;

            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '>')
            {
                break;
            }

            previous = c;
        }

        if (closing)
            --depth;
        else if (previous != '/' && ++depth > maxDepth)
            return false;
    }

    return true;
}

std::unique_ptr<juce::XmlElement> parseBoundedXml (const juce::File& file, const XmlLimits& limits)
{
    if (! file.existsAsFile() || file.getSize() > limits.maxBytes)
        return nullptr;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return nullptr;

    // Read at most one byte past the limit: a file that grew since the size check is
    // still refused without loading it whole.
    juce::MemoryBlock data;

    if (in.readIntoMemoryBlock (data, limits.maxBytes + 1) > (size_t) limits.maxBytes)
        return nullptr;

    const auto text = juce::String::createStringFromData (data.getData(), (int) data.getSize());

    if (! isXmlWithinLimits (text, limits.maxDepth))
        return nullptr;

    return juce::XmlDocument::parse (text);
}
std::unique_ptr<juce::XmlElement> parseBoundedBinaryXml (const void* data, int sizeInBytes, const XmlLimits& limits)
{
    // JUCE's binary XML: a magic number, the text's length, then the text as UTF-8.
    constexpr juce::uint32 binaryXmlMagic = 0x21324356;
    constexpr int headerBytes = 8;

    if (data == nullptr || sizeInBytes <= headerBytes
        || juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return nullptr;

    const auto declaredLength = (juce::int64) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const auto length = juce::jmin ((juce::int64) (sizeInBytes - headerBytes), declaredLength);

    if (length <= 0 || length > limits.maxBytes)
        return nullptr;

    const auto text = juce::String::fromUTF8 (static_cast<const char*> (data) + headerBytes, (int) length);

    if (! isXmlWithinLimits (text, limits.maxDepth))
        return nullptr;

    return juce::XmlDocument::parse (text);
}
} // namespace vandrel
