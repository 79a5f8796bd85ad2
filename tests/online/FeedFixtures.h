#pragma once

#include "feedsign/FeedSigner.h"
#include "feedsign/KeyPair.h"
#include "online/UpdateChecker.h"

#include <juce_cryptography/juce_cryptography.h>

#include <atomic>

namespace solvane::test
{
// The tests' own feed key pair, made once per test program.
const tarn::feedsign::KeyTexts& testKeys();
juce::RSAKey testPublicKey();
juce::RSAKey testPrivateKey();

// A feed text signed with the test key.
juce::String signedFeed (const juce::String& json);

// A feed object for product SOLVANE with the given latest version and Linux download link.
juce::String feedJson (const juce::String& latest, const juce::String& download = "https://tarndsp.com/get/solvane.tar.gz",
                       bool critical = false);

// Each test gets its own settings file; the previous one is dropped.
class FreshSettings
{
public:
    FreshSettings();
    ~FreshSettings();
};

// Waits for the job slot to finish its job, then delivers the messages it posted.
void waitForJobs();

// A fetcher that answers every request with the same text and counts the requests.
struct FakeFeed
{
    juce::String text;
    std::atomic<int> requests { 0 };

    tarn::online::UpdateChecker::Fetcher fetcher();
};
} // namespace solvane::test
