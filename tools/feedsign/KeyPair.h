#pragma once

#include <juce_core/juce_core.h>

namespace tarn::feedsign
{
// A new 2048-bit RSA key pair (public exponent 65537) from OpenSSL's generator, each half in
// JUCE's key text ("exponent,modulus" in hexadecimal). Empty texts when generation failed.
struct KeyTexts
{
    juce::String publicKey;
    juce::String privateKey;
};

KeyTexts generateKeyPair();
} // namespace tarn::feedsign
