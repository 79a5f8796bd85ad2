/*
 * Writes a var as one line of JSON by recursion: writeValue picks a form by the value's type, and
 * writeArray and writeObject call back into it for each element or member. A signature covers this
 * text, so every byte of separators, escapes and member order counts, and changing any of them
 * changes the text that is checked.
 */
#include "CanonicalJson.h"

namespace tarn::online
{
namespace
{
// Declared ahead because writeArray and writeObject, defined before it, recurse into it.
void writeValue (juce::MemoryOutputStream& out, const juce::var& value);

void writeEscapedUnit (juce::MemoryOutputStream& out, int unit)
{
    out << "\\u" << juce::String::toHexString (unit).paddedLeft ('0', 4);
}

// JUCE's escapes for quotes, backslashes and control characters (DEL included); every
// character from U+0080 up is written as its UTF-8 bytes.
void writeString (juce::MemoryOutputStream& out, const juce::String& text)
{
    out << '"';

    // getAndAdvance steps by whole code points, so a character beyond ASCII arrives as one value,
    // not as its bytes.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        switch (c)
        {
            case '"':  out << "\\\""; break;
            case '\\': out << "\\\\"; break;
            case '\a': out << "\\a"; break;
            case '\b': out << "\\b"; break;
            case '\f': out << "\\f"; break;
            case '\t': out << "\\t"; break;
            case '\r': out << "\\r"; break;
            case '\n': out << "\\n"; break;

            default:
                if (c >= 32 && c < 127)
                    out << (char) c;
                else if (c < 128)
                    writeEscapedUnit (out, (int) c);
                else
                    out << juce::String::charToString (c);
                break;
        }
    }

    out << '"';
}

void writeArray (juce::MemoryOutputStream& out, const juce::Array<juce::var>& items)
{
    out << '[';

    for (int i = 0; i < items.size(); ++i)
    {
        if (i > 0)
            out << ", ";

        writeValue (out, items.getReference (i));
    }

    out << ']';
}

void writeObject (juce::MemoryOutputStream& out, const juce::NamedValueSet& properties)
{
    out << '{';

    // Members are written in the set's stored order, unsorted.
    for (int i = 0; i < properties.size(); ++i)
    {
        if (i > 0)
            out << ", ";

        writeString (out, properties.getName (i).toString());
        out << ": ";
        writeValue (out, *properties.getVarPointerAt (i));
    }

    out << '}';
}

void writeValue (juce::MemoryOutputStream& out, const juce::var& value)
{
    // Strings are tested first. NaN and infinite doubles become null, and any type not matched,
    // such as an integer, falls to its toString form.
    if (value.isString())
        writeString (out, value.toString());
    else if (value.isVoid())
        out << "null";
    else if (value.isUndefined())
        out << "undefined";
    else if (value.isBool())
        out << (static_cast<bool> (value) ? "true" : "false");
    else if (value.isDouble())
        out << (std::isfinite (static_cast<double> (value)) ? value.toString() : juce::String ("null"));
    else if (const auto* items = value.getArray())
        writeArray (out, *items);
    else if (auto* object = value.getDynamicObject())
        writeObject (out, object->getProperties());
    else
        out << value.toString();
}
} // namespace

juce::String canonicalJson (const juce::var& value)
{
    juce::MemoryOutputStream out;
    writeValue (out, value);
    return out.toUTF8();
}

juce::String canonicalJsonWithoutSig (const juce::var& feed)
{
    auto* object = feed.getDynamicObject();

    if (object == nullptr)
        return {};

    // A new object receives the other members, so the feed passed in keeps its sig.
    juce::DynamicObject::Ptr copy (new juce::DynamicObject());

    for (const auto& property : object->getProperties())
        if (property.name != juce::Identifier ("sig"))
            copy->setProperty (property.name, property.value);

    return canonicalJson (juce::var (copy.get()));
}
} // namespace tarn::online
