#pragma once

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>

// The update feed's signature: the maker signs the SHA-256 digest of the feed's canonical
// text (CanonicalJson.h) with the product's private RSA key; the build holds only the public
// key, and that only masked.
namespace tarn::online
{
// SHA-256 of the text's UTF-8 bytes, read as an unsigned number whose least significant
// byte is the digest's first byte.
juce::BigInteger sha256BigInteger (const juce::String& text);

// True when "sig" is present and, read as hexadecimal and put through the public key, gives
// the digest of the feed's canonical text. A signature of 0, one that is not below the key's
// modulus, or one that is not plain hexadecimal is refused before any key arithmetic.
bool verifyJsonSignature (const juce::var& feed, const juce::RSAKey& publicKey);

// JSON text from outside, parsed; void when it holds a number with more digits than JUCE 7's
// reader can add up in 64 bits (it would overflow), as for any text that is not JSON.
juce::var parseOutsideJson (const juce::String& text);

// The feed object when the text is a JSON object whose signature verifies, else void.
juce::var parseSignedJson (const juce::String& text, const juce::RSAKey& publicKey);

// The masking keystream: SHA-256 of label + ":" + 0, 1, 2, ... concatenated, cut to n bytes.
juce::MemoryBlock maskKeystream (const juce::String& label, size_t numBytes);

// Hexadecimal masked text back to the key text (each byte XOR the keystream, one character
// per byte), and the same masking the other way for the tool that prepares the source.
juce::String unmaskKeyText (const juce::String& maskedHex, const juce::String& label);
juce::String maskKeyText (const juce::String& keyText, const juce::String& label);

// A key from masked text; an empty (invalid) key when the text does not unmask to a key.
juce::RSAKey loadMaskedRsaKey (const juce::String& maskedHex, const juce::String& label);

// The public key that update feeds must be signed with.
juce::RSAKey updateFeedKey();
} // namespace tarn::online
