#pragma once

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>

// Signing an update feed: the maker's side of the feed signature that the plug-in checks.
namespace tarn::feedsign
{
// The signature of a feed object: its canonical text's digest raised to the private
// exponent, in hexadecimal.
juce::String signatureFor (const juce::var& feed, const juce::RSAKey& privateKey);

// The feed text signed: the same properties in the same order (an old "sig" dropped), then
// "sig"; written as one canonical line. Empty when the text is not a JSON object or the key
// is not valid.
juce::String signFeedText (const juce::String& feedJson, const juce::RSAKey& privateKey);
} // namespace tarn::feedsign
