#include "BoundedXml.h"

#include <cstring>
#include <set>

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

bool isAttributeNameCharacter (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == ':' || c == '.' || c == '-' || c > 0x7f;
}

// Length of the well-formed UTF-8 sequence that starts at `bytes`, or 0: no overlong forms,
// no surrogates, nothing above U+10FFFF, and never a byte read beyond `available`.
size_t utf8SequenceLength (const juce::uint8* bytes, size_t available)
{
    const auto lead = bytes[0];

    if (lead < 0x80)
        return 1;

    size_t length = 0;
    juce::uint32 minimum = 0, code = 0;

    if ((lead & 0xe0) == 0xc0)      { length = 2; minimum = 0x80;    code = lead & 0x1fu; }
    else if ((lead & 0xf0) == 0xe0) { length = 3; minimum = 0x800;   code = lead & 0x0fu; }
    else if ((lead & 0xf8) == 0xf0) { length = 4; minimum = 0x10000; code = lead & 0x07u; }
    else                            return 0;

    if (length > available)
        return 0;

    for (size_t i = 1; i < length; ++i)
    {
        if ((bytes[i] & 0xc0) != 0x80)
            return 0;

        code = (code << 6) | (bytes[i] & 0x3fu);
    }

    if (code < minimum || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return 0;

    return length;
}

bool isUtf16ByteOrderMark (const void* data, size_t size)
{
    return size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (data)
                         || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (data));
}
} // namespace

std::optional<juce::String> textFromUtf8 (const void* data, size_t sizeInBytes)
{
    if (data == nullptr)
        return std::nullopt;

    auto* bytes = static_cast<const juce::uint8*> (data);

    if (sizeInBytes >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
    {
        bytes += 3;
        sizeInBytes -= 3;
    }

    size_t end = 0;

    while (end < sizeInBytes && bytes[end] != 0)
    {
        const auto length = utf8SequenceLength (bytes + end, sizeInBytes - end);

        if (length == 0)
            return std::nullopt;

        end += length;
    }

    const std::string terminated (reinterpret_cast<const char*> (bytes), end);
    return juce::String (juce::CharPointer_UTF8 (terminated.c_str()));
}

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
        std::set<juce::String> attributeNames;
        auto nameStart = p;
        int nameLength = 0;
        bool nameEnded = false;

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
            else if (isAttributeNameCharacter (c))
            {
                if (nameEnded || nameLength == 0)
                {
                    nameStart = p;
                    nameLength = 0;
                    nameEnded = false;
                }

                ++nameLength;
            }
            else if (c == '=')
            {
                if (nameLength > 0 && ! attributeNames.insert (juce::String (nameStart, (size_t) nameLength)).second)
                    return false;

                nameLength = 0;
            }
            else
            {
                nameEnded = nameLength > 0;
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

    std::optional<juce::String> text;

    if (isUtf16ByteOrderMark (data.getData(), data.getSize()))
    {
        // JUCE's conversion may read a little past what it is given: it gets terminated data.
        const auto size = (int) data.getSize();
        data.append ("\0\0\0\0", 4);
        text = juce::String::createStringFromData (data.getData(), size);
    }
    else
    {
        text = textFromUtf8 (data.getData(), data.getSize());
    }

    if (! text.has_value() || ! isXmlWithinLimits (*text, limits.maxDepth))
        return nullptr;

    return juce::XmlDocument::parse (*text);
}

std::unique_ptr<juce::XmlElement> parseBoundedBinaryXml (const void* data, int sizeInBytes, const XmlLimits& limits)
{
    // JUCE's binary XML: a magic number, the text's length, then the text as UTF-8.
    constexpr juce::uint32 binaryXmlMagic = 0x21324356;
    constexpr int headerBytes = 8;

    if (data == nullptr || sizeInBytes <= headerBytes
        || juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
        return nullptr;

    // The length is a signed 32-bit number, as JUCE reads it: zero or less is no text.
    const auto declaredLength = (juce::int64) (juce::int32) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    const auto length = juce::jmin ((juce::int64) (sizeInBytes - headerBytes), declaredLength);

    if (length <= 0 || length > limits.maxBytes)
        return nullptr;

    const auto text = textFromUtf8 (static_cast<const char*> (data) + headerBytes, (size_t) length);

    if (! text.has_value() || ! isXmlWithinLimits (*text, limits.maxDepth))
        return nullptr;

    return juce::XmlDocument::parse (*text);
}
} // namespace vandrel
