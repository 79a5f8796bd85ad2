#include "online/CanonicalJson.h"

#include "JucePrinters.h"

#include <gtest/gtest.h>

using tarn::online::canonicalJson;
using tarn::online::canonicalJsonWithoutSig;

TEST (CanonicalJson, WritesOneLineInTheSignedForm)
{
    const std::pair<const char*, const char*> cases[] = {
        { R"({"b":1,"a":[1, 2,{"x":null}]})", R"({"b": 1, "a": [1, 2, {"x": null}]})" },
        { R"({ "t" : true , "f":false, "e": {}, "l": [] })", R"({"t": true, "f": false, "e": {}, "l": []})" },
        { R"({"big": 12345678901234, "neg": -7, "half": 1.5})", R"({"big": 12345678901234, "neg": -7, "half": 1.5})" },
        { R"({"q": "say \"hi\" \\ now\n\ttab"})", R"({"q": "say \"hi\" \\ now\n\ttab"})" },
        { R"({"c": "\u0001\u007f"})", R"({"c": "\u0001\u007f"})" },
        { R"({"same": 1, "same": 2})", R"({"same": 2})" },
    };

    for (const auto& [json, expected] : cases)
        EXPECT_EQ (canonicalJson (juce::JSON::parse (json)), juce::String (expected)) << json;
}

// JUCE 7's own writer escapes these as \uXXXX; the signed text carries them as UTF-8.
TEST (CanonicalJson, KeepsNonAsciiTextAsUtf8WhereJuce7EscapesIt)
{
    const auto text = juce::String::fromUTF8 ("Gr\xc3\xb6\xc3\x9f" "e \xe2\x9c\x93 \xf0\x9f\x8e\xb8");
    juce::DynamicObject::Ptr object (new juce::DynamicObject());
    object->setProperty ("n", text);
    const juce::var feed (object.get());

    EXPECT_EQ (canonicalJson (feed), "{\"n\": \"" + text + "\"}");
    // Confirms the premise: JUCE's own writer does escape this character, so the check above
    // proves something.
    EXPECT_TRUE (juce::JSON::toString (feed, true).contains ("\\u00f6"));
    // The canonical text parses back to the same string, so leaving the characters unescaped loses
    // nothing.
    EXPECT_EQ (juce::JSON::parse (canonicalJson (feed))["n"].toString(), text);
}

TEST (CanonicalJson, DropsOnlyTheSignatureAndKeepsTheOrder)
{
    const auto feed = juce::JSON::parse (R"({"z": 1, "sig": "abc", "product": "SOLVANE", "a": [true]})");

    EXPECT_EQ (canonicalJsonWithoutSig (feed), R"({"z": 1, "product": "SOLVANE", "a": [true]})");
    // Input that is not an object gives an empty string, not a text form of the array.
    EXPECT_EQ (canonicalJsonWithoutSig (juce::JSON::parse ("[1, 2]")), juce::String());
    // Dropping sig from the output does not remove it from the caller's object.
    EXPECT_TRUE (feed.getDynamicObject()->hasProperty ("sig"));
}
