#include "BoundedXml.h"

#include <cstring>

namespace vandrel
{
namespace
{
// Moves past the next occurrence of the marker; false when it never comes.
bool skipPast (juce::String::CharPointerType& p, const char* marker)
{
    const auto found = juce::CharacterFunctions::find (p, juce::CharPointer_ASCII (marker));

    if (found.isEmpty())
        return false;

    p = found + (int) std::strlen (marker);
    return true;
}
} // namespace

bool isXmlWithinLimits (const juce::String& text, int maxDepth)
{
    auto p = text.getCharPointer();
    int depth = 0;

    while (! p.isEmpty())
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        if (juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII ("<!--"), 4) == 0)
        {
            if (! skipPast (p, "-->"))
                return true; // unterminated: the parser rejects it
            continue;
        }

        if (juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII ("<![CDATA["), 9) == 0)
        {
            if (! skipPast (p, "]]>"))
                return true;
            continue;
        }

        if (juce::CharacterFunctions::compareUpTo (p, juce::CharPointer_ASCII ("<?"), 2) == 0)
        {
            if (! skipPast (p, "?>"))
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
} // namespace vandrel
