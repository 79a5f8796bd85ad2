/*
 * Shared fixtures for the online tests: one key pair reused for signing and checking feeds, a
 * builder for feed JSON, a settings file for each test, a wait for the update job, and a fake
 * fetcher. signedFeed signs with the private half and testPublicKey returns the public half of the
 * same pair. Feeds built here therefore verify in an UpdateChecker made with testPublicKey.
 */
#include "FeedFixtures.h"

#include "ModalAlerts.h"
#include "framework/Settings.h"
#include "online/OnlineJobs.h"

namespace solvane::test
{
const tarn::feedsign::KeyTexts& testKeys()
{
    // The function-local static generates the pair on first use only. Every later call returns the
    // same pair, so all feeds signed in one program check against one public key.
    static const auto keys = tarn::feedsign::generateKeyPair();
    return keys;
}

juce::RSAKey testPublicKey() { return juce::RSAKey (testKeys().publicKey); }
juce::RSAKey testPrivateKey() { return juce::RSAKey (testKeys().privateKey); }

juce::String signedFeed (const juce::String& json)
{
    return tarn::feedsign::signFeedText (json, testPrivateKey());
}

juce::String feedJson (const juce::String& latest, const juce::String& download, bool critical)
{
    return "{\"product\": \"SOLVANE\", \"latest\": \"" + latest + "\", \"released\": \"2026-12-01\", "
           + "\"critical\": " + (critical ? "true" : "false") + ", "
           + "\"download\": {\"win\": \"https://tarndsp.com/get/solvane.exe\", \"linux\": \"" + download + "\"}, "
           + "\"notes\": [\"Smoother drive\", \"Faster presets\"]}";
}

FreshSettings::FreshSettings()
{
    static int counter = 0;
    // The clock value and the counter together name the file. The counter keeps two objects made
    // in the same millisecond apart.
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("online-settings-" + juce::String (juce::Time::currentTimeMillis()) + "-"
                                         + juce::String (++counter) + ".xml");
    tarn::settings::setSettingsOverride (file);
}

FreshSettings::~FreshSettings()
{
    // Passing an empty File clears the override.
    tarn::settings::setSettingsOverride ({});
}

void waitForJobs()
{
    // Polls every 5 ms for at most 1000 rounds, about five seconds. It then delivers messages
    // whether or not the job has finished.
    for (int i = 0; i < 1000 && tarn::online::isOnlineJobRunning (tarn::online::JobSlot::update); ++i)
        juce::Thread::sleep (5);

    runMessages (30);
}

tarn::online::UpdateChecker::Fetcher FakeFeed::fetcher()
{
    return [this] (const juce::URL&, const juce::String&, int)
    {
        // The request is counted before the reply. text is read when the fetcher is called, so a
        // test can change it between checks.
        ++requests;
        return text;
    };
}
} // namespace solvane::test
