/*
 * Tests the signature layer of the update feed. It covers how the digest is formed, which signed
 * texts parseSignedJson accepts, the length guard in parseOutsideJson, the labelled key mask, and
 * the public key built into the product. Signed texts come from signedFeed with the test key pair.
 * Each refused variant edits a good text and writes it again with canonicalJson, so only the
 * intended change differs.
 */
#include "FeedFixtures.h"
#include "online/CanonicalJson.h"
#include "online/FeedSignature.h"

#include "JucePrinters.h"

#include <gtest/gtest.h>

using namespace tarn::online;
using namespace solvane::test;

namespace
{
juce::BigInteger modulusOf (const juce::RSAKey& key)
{
    juce::BigInteger modulus;
    // JUCE writes an RSA key as two hex numbers joined by a comma. For a public key the first is
    // the exponent and the second is the modulus.
    modulus.parseString (key.toString().fromFirstOccurrenceOf (",", false, false), 16);
    return modulus;
}

juce::String withSig (const juce::String& signedText, const juce::String& sig)
{
    auto feed = juce::JSON::parse (signedText);
    // Sets or replaces sig and writes the feed in canonical form again, so spacing and the order
    // of the other properties stay those of the signed text.
    feed.getDynamicObject()->setProperty ("sig", sig);
    return canonicalJson (feed);
}
} // namespace

TEST (FeedSignature, DigestIsSha256ReadLeastSignificantByteFirst)
{
    const auto digest = juce::SHA256 (juce::String ("abc").toUTF8()).getRawData();
    const auto value = sha256BigInteger ("abc");

    // Bits 0 to 7 equal the first digest byte and bits 248 to 255 equal the last, so the 32 bytes
    // are read least significant byte first.
    EXPECT_EQ (value.getBitRangeAsInt (0, 8), (int) (juce::uint8) digest[0]);
    EXPECT_EQ (value.getBitRangeAsInt (248, 8), (int) (juce::uint8) digest[31]);
}

TEST (FeedSignature, ASignedFeedVerifiesAndEveryTamperingIsRefused)
{
    const auto good = signedFeed (feedJson ("1.0.3"));
    const auto goodSig = juce::JSON::parse (good)["sig"].toString();
    ASSERT_TRUE (parseSignedJson (good, testPublicKey()).isObject());

    juce::BigInteger multiplied;
    multiplied.parseString (goodSig, 16);
    // multiplied holds the good signature times the modulus, a value larger than the modulus.
    multiplied *= modulusOf (testPublicKey());

    auto reordered = juce::JSON::parse (good);
    auto* object = reordered.getDynamicObject();
    const auto product = object->getProperty ("product");
    object->removeProperty ("product");
    // Removing product and adding it again moves it to the end. The content is the same in another
    // order, and the signature no longer matches it.
    object->setProperty ("product", product);

    // The refused 0 and modulus cases show that a signature must lie above 0 and below the
    // modulus. Hex that is negative or broken by stray characters must be refused rather than
    // partly read.
    const std::pair<const char*, juce::String> refused[] = {
        { "changed value", good.replace ("1.0.3", "1.0.4") },
        { "no sig", canonicalJsonWithoutSig (juce::JSON::parse (good)) },
        { "empty sig", withSig (good, {}) },
        { "sig 0", withSig (good, "0") },
        { "sig equal to the modulus", withSig (good, modulusOf (testPublicKey()).toString (16)) },
        // JUCE's key arithmetic would accept this one: it splits a value above the modulus into blocks.
        { "sig times the modulus", withSig (good, multiplied.toString (16)) },
        { "negative sig", withSig (good, "-" + goodSig) },
        { "sig with stray characters", withSig (good, goodSig.substring (0, 10) + " zz " + goodSig.substring (10)) },
        { "other property order", canonicalJson (reordered) },
        { "not an object", "[1, 2]" },
        { "not JSON", "<html>" },
    };

    // Each variant must give a void var. The name printed with a failure tells which variant it
    // was.
    for (const auto& [name, text] : refused)
        EXPECT_TRUE (parseSignedJson (text, testPublicKey()).isVoid()) << name;

    // A default RSAKey, and a key loaded from a two-digit masked text, must both refuse even the
    // good feed.
    EXPECT_TRUE (parseSignedJson (good, juce::RSAKey()).isVoid()) << "no key";
    EXPECT_TRUE (parseSignedJson (good, loadMaskedRsaKey ("00", "label")).isVoid()) << "unusable key";
}

// JUCE's reader adds a number's digits up in 64 bits, so a longer one would overflow in it.
TEST (FeedSignature, ANumberTooLongForTheReaderIsRefusedBeforeItIsRead)
{
    // Eighteen nines make 999,999,999,999,999,999, below the largest signed 64-bit value of about
    // 9.22e18. A nineteenth digit passes that limit.
    const juce::String nines (std::string (18, '9').c_str());

    EXPECT_TRUE (parseOutsideJson ("{\"n\": " + nines + "9}").isVoid());
    // The digit limit also applies to negative and fractional numbers. Nineteen integer digits are
    // refused despite the sign and the fraction.
    EXPECT_TRUE (parseOutsideJson ("{\"n\": -" + nines + "9.5}").isVoid());

    EXPECT_EQ (parseOutsideJson ("{\"n\": " + nines + "}")["n"], juce::var ((juce::int64) 999'999'999'999'999'999));
    // Inside a string, the same nineteen digits are accepted and the escaped quote is decoded, so
    // the guard looks only at number tokens.
    EXPECT_EQ (parseOutsideJson ("{\"n\": \"" + nines + "9\\\"" + nines + "\"}")["n"], juce::var (nines + "9\"" + nines))
        << "digits in a string, escaped quote included, are text";
}

TEST (FeedSignature, MaskingIsTheLabelledSha256Keystream)
{
    const juce::String label ("SOLVANE feed key mask 1");
    // A 40-byte stream needs two SHA-256 blocks. The hash of label:0 gives bytes 0 to 31, and the
    // first 8 bytes of the hash of label:1 give bytes 32 to 39.
    const auto stream = maskKeystream (label, 40);

    ASSERT_EQ (stream.getSize(), 40u);
    EXPECT_EQ (juce::MemoryBlock (stream.getData(), 32), juce::SHA256 ((label + ":0").toUTF8()).getRawData());
    EXPECT_EQ (juce::MemoryBlock (static_cast<const char*> (stream.getData()) + 32, 8),
               juce::MemoryBlock (juce::SHA256 ((label + ":1").toUTF8()).getRawData().getData(), 8));

    const auto masked = maskKeyText (testKeys().publicKey, label);
    EXPECT_EQ (masked.length(), 2 * testKeys().publicKey.length());
    // A piece from the middle of the key must not appear in the masked text in either letter case.
    EXPECT_FALSE (masked.containsIgnoreCase (testKeys().publicKey.substring (6, 30)));
    EXPECT_EQ (unmaskKeyText (masked, label), testKeys().publicKey);
    EXPECT_EQ (loadMaskedRsaKey (masked, label), testPublicKey());
    // The wrong label has the same 23 characters as the right one, so only the label's content
    // differs.
    EXPECT_NE (loadMaskedRsaKey (masked, "another label of 23 ch."), testPublicKey());
}

TEST (FeedSignature, TheBuildCarriesAUsablePublicKey)
{
    const auto key = updateFeedKey();
    const auto text = key.toString();

    EXPECT_TRUE (key.isValid());
    EXPECT_TRUE (text.startsWith ("10001,"));
    // A highest bit of 2047 means a 2048-bit modulus. The exponent text 10001 is hex for 65537.
    EXPECT_EQ (modulusOf (key).getHighestBit(), 2047);
}
