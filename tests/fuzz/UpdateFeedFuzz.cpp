// The update feed through the signed-feed parser and the update check. The input's first
// byte picks the road: as fetched (the signature almost never verifies, so this reaches the
// JSON reader and the signature checks), or signed here with the fuzz key first (so that the
// feed's contents reach the check's reader). An accepted feed written out canonically, its
// signature kept, verifies again and reads back to the same text.
#include "FuzzSupport.h"

#include "feedsign/FeedSigner.h"
#include "online/CanonicalJson.h"
#include "online/FeedSignature.h"
#include "online/UpdateChecker.h"
#include "online/Versions.h"

using namespace solvane::fuzz;
namespace online = tarn::online;

namespace
{
// A small key pair of the fuzzer's own, made the same way on every run so that the seed
// corpus stays valid: the checks do not depend on the key's size, and a small key keeps
// signing each input cheap.
struct FuzzKeys
{
    juce::RSAKey publicKey, privateKey;

    FuzzKeys()
    {
        const int seeds[] = { 0x50, 0x4c, 0x56, 0x41, 0x4e, 0x45, 0x46, 0x5a };
        juce::RSAKey::createKeyPair (publicKey, privateKey, 512, seeds, (int) std::size (seeds));
    }
};

const FuzzKeys& keys()
{
    static const FuzzKeys made;
    return made;
}

juce::String feed (const juce::String& latest, bool critical)
{
    return "{\"product\": \"SOLVANE\", \"latest\": \"" + latest + "\", \"released\": \"2026-12-01\", \"critical\": "
           + (critical ? "true" : "false")
           + ", \"download\": {\"win\": \"https://tarndsp.com/get/solvane.exe\", \"linux\": \"https://tarndsp.com/get/solvane.tar.gz\"}, "
           + "\"notes\": [\"Smoother drive\", \"Caf\\u00e9 \\\"quoted\\\"\"]}";
}

void writeSeed (char road, const juce::String& text)
{
    juce::MemoryBlock seed (&road, 1);
    seed.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    solvane::fuzz::writeSeed (seed);
}

void writeSeeds()
{
    for (const auto* latest : { "9.0.0", "1.0.2", "1.0.10-beta" })
    {
        const auto text = feed (latest, juce::String (latest) == "9.0.0");
        writeSeed (0, tarn::feedsign::signFeedText (text, keys().privateKey));
        writeSeed (1, text);
    }
}

void check (const juce::String& text)
{
    const auto accepted = online::parseSignedJson (text, keys().publicKey);

    if (accepted.getDynamicObject() != nullptr)
    {
        const auto canonical = online::canonicalJson (accepted);
        const auto again = online::parseSignedJson (canonical, keys().publicKey);
        require (again.getDynamicObject() != nullptr, "an accepted feed written canonically no longer verifies");
        require (online::canonicalJson (again) == canonical, "an accepted feed's canonical text changes when read again");
    }

    // The whole check, as the job thread runs it.
    online::UpdateChecker checker ([&text] (const juce::URL&, const juce::String&, int) { return text; },
                                   keys().publicKey, [] { return (juce::int64) 1767225600000; });
    const auto available = checker.run (true);
    const auto info = checker.getInfo();
    require (available == (checker.getState() == online::UpdateChecker::updateAvailable), "the check's answer and state differ");

    if (available)
    {
        require (online::compareVersions (info.latest, online::UpdateChecker::runningVersion()) > 0,
                 "an update is offered that is not newer");
        juce::ignoreUnused (online::isValidUpdateUrl (info));
    }
    else
    {
        require (info.latest.isEmpty(), "information is kept from a feed that offers no update");
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    initialiseOnce();
    writeSeedsIfAsked (writeSeeds);
    keys();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    // As the fetch hands it over: nothing when the body is not well-formed UTF-8.
    const auto text = textOf (data + 1, size - 1).value_or (juce::String());
    check ((data[0] & 1) == 0 ? text : tarn::feedsign::signFeedText (text, keys().privateKey));
    deliverMessages();
    return 0;
}
