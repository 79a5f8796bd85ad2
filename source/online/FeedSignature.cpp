#include "FeedSignature.h"

#include "CanonicalJson.h"

namespace tarn::online
{
namespace
{
// JUCE's key text is "exponent,modulus" in hexadecimal; RSAKey keeps its parts private.
juce::BigInteger keyModulus (const juce::RSAKey& key)
{
    juce::BigInteger modulus;
    modulus.parseString (key.toString().fromFirstOccurrenceOf (",", false, false), 16);
    return modulus;
}

// The longest run of digits JUCE's reader adds up without overflowing: 18 nines.
constexpr int maximumNumberDigits = 18;

// Digits outside strings belong to numbers; a string's digits are never added up.
bool hasOverlongNumber (const juce::String& text)
{
    bool inString = false, escaped = false;
    int digits = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;

            continue;
        }

        if (c >= '0' && c <= '9')
        {
            if (++digits > maximumNumberDigits)
                return true;

            continue;
        }

        digits = 0;
        inString = c == '"';
    }

    return false;
}

bool isPlainHex (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789abcdefABCDEF");
}
} // namespace

juce::BigInteger sha256BigInteger (const juce::String& text)
{
    const juce::SHA256 digest (text.toUTF8());
    juce::BigInteger value;
    value.loadFromMemoryBlock (digest.getRawData());
    return value;
}

bool verifyJsonSignature (const juce::var& feed, const juce::RSAKey& publicKey)
{
    auto* object = feed.getDynamicObject();

    if (object == nullptr || ! publicKey.isValid())
        return false;

    const auto sigText = object->getProperty ("sig").toString();

    // Only plain hexadecimal is read: JUCE's parser would skip stray characters and take a
    // leading "-".
    if (! isPlainHex (sigText))
        return false;

    juce::BigInteger signature;
    signature.parseString (sigText, 16);

    // JUCE's key arithmetic asserts on 0 and, for a value at or above the modulus, splits it
    // into blocks and still produces a result; neither is a signature.
    if (signature.isZero() || signature.compareAbsolute (keyModulus (publicKey)) >= 0)
        return false;

    if (! publicKey.applyToValue (signature))
        return false;

    return signature == sha256BigInteger (canonicalJsonWithoutSig (feed));
}

juce::var parseOutsideJson (const juce::String& text)
{
    return hasOverlongNumber (text) ? juce::var() : juce::JSON::parse (text);
}

juce::var parseSignedJson (const juce::String& text, const juce::RSAKey& publicKey)
{
    auto feed = parseOutsideJson (text);

    if (feed.getDynamicObject() == nullptr || ! verifyJsonSignature (feed, publicKey))
        return {};

    return feed;
}

juce::MemoryBlock maskKeystream (const juce::String& label, size_t numBytes)
{
    juce::MemoryBlock stream;

    for (int counter = 0; stream.getSize() < numBytes; ++counter)
        stream.append (juce::SHA256 ((label + ":" + juce::String (counter)).toUTF8()).getRawData().getData(), 32);

    stream.setSize (numBytes);
    return stream;
}

juce::String unmaskKeyText (const juce::String& maskedHex, const juce::String& label)
{
    juce::MemoryBlock masked;
    masked.loadFromHexString (maskedHex);
    const auto stream = maskKeystream (label, masked.getSize());

    juce::String text;

    for (size_t i = 0; i < masked.getSize(); ++i)
        text += juce::String::charToString ((juce::juce_wchar) (juce::uint8) (masked[i] ^ stream[i]));

    return text;
}

juce::String maskKeyText (const juce::String& keyText, const juce::String& label)
{
    const auto bytes = keyText.toStdString();
    const auto stream = maskKeystream (label, bytes.size());

    juce::MemoryBlock masked (bytes.size());

    for (size_t i = 0; i < bytes.size(); ++i)
        masked[i] = (char) (bytes[i] ^ stream[i]);

    return juce::String::toHexString (masked.getData(), (int) masked.getSize(), 0);
}

juce::RSAKey loadMaskedRsaKey (const juce::String& maskedHex, const juce::String& label)
{
    const auto keyText = unmaskKeyText (maskedHex, label);

    if (! keyText.containsChar (','))
        return {};

    return juce::RSAKey (keyText);
}
} // namespace tarn::online
