/*
 * Signs a feed. signFeedText copies every property except "sig" into a fresh object, and
 * signatureFor applies the private key to the SHA-256 digest of that object's canonical text. The
 * hex result becomes "sig", and the whole object is written canonically again.
 */
#include "FeedSigner.h"

#include "online/CanonicalJson.h"
#include "online/FeedSignature.h"

namespace tarn::feedsign
{
juce::String signatureFor (const juce::var& feed, const juce::RSAKey& privateKey)
{
    auto value = online::sha256BigInteger (online::canonicalJsonWithoutSig (feed));

    // A failed key operation yields an empty text, which signFeedText returns as failure.
    if (! privateKey.applyToValue (value))
        return {};

    return value.toString (16);
}

juce::String signFeedText (const juce::String& feedJson, const juce::RSAKey& privateKey)
{
    const auto parsed = online::parseOutsideJson (feedJson);
    auto* source = parsed.getDynamicObject();

    if (source == nullptr || ! privateKey.isValid())
        return {};

    juce::DynamicObject::Ptr signedFeed (new juce::DynamicObject());

    // Dropping any old "sig" leaves exactly one in the output, added last after the other
    // properties.
    for (const auto& property : source->getProperties())
        if (property.name != juce::Identifier ("sig"))
            signedFeed->setProperty (property.name, property.value);

    const juce::var feed (signedFeed.get());
    const auto signature = signatureFor (feed, privateKey);

    if (signature.isEmpty())
        return {};

    signedFeed->setProperty ("sig", signature);
    return online::canonicalJson (feed);
}
} // namespace tarn::feedsign
