/*
 * Runs the feed-signing tool at SOLVANE_FEED_SIGN_PATH as a child process. It checks the tool's
 * keygen, mask, sign and verify commands end to end against the product's own parsing. runTool
 * captures stdout and stderr together and keeps exit code -1 when the process cannot start. One
 * test runs the whole sequence in a scratch folder under the test HOME. It ends by checking that
 * no command printed the private key.
 */
#include "online/FeedSignature.h"

#include "JucePrinters.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
struct ToolRun
{
    // -1 marks a tool that never started.
    int exitCode = -1;
    juce::String output;
};

ToolRun runTool (const juce::StringArray& arguments)
{
    juce::StringArray command { SOLVANE_FEED_SIGN_PATH };
    command.addArray (arguments);

    juce::ChildProcess tool;
    ToolRun run;

    if (tool.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        run.output = tool.readAllProcessOutput();
        // Reading all the output first keeps the child from blocking on a full pipe. The wait is
        // then capped at 30 seconds.
        tool.waitForProcessToFinish (30000);
        run.exitCode = (int) tool.getExitCode();
    }

    return run;
}
} // namespace

TEST (FeedSignTool, MakesAKeyPairSignsAFeedAndNeverShowsThePrivateKey)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("feed-sign");
    // Deleting first gives keygen an empty folder, since it refuses to replace an existing private
    // key.
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());

    const auto privateFile = folder.getChildFile ("private.key");
    const auto publicFile = folder.getChildFile ("public.txt");
    const auto path = [] (const juce::File& f) { return f.getFullPathName(); };

    const auto made = runTool ({ "keygen", path (privateFile), path (publicFile) });
    ASSERT_EQ (made.exitCode, 0) << made.output;

    struct stat info {};
    ASSERT_EQ (::stat (path (privateFile).toRawUTF8(), &info), 0);
    // Only the owner may read or write the private key file.
    EXPECT_EQ (info.st_mode & 0777, 0600u);
    // Running keygen again with the same private key path must fail, even with a new public file
    // name.
    EXPECT_NE (runTool ({ "keygen", path (privateFile), path (folder.getChildFile ("other.txt")) }).exitCode, 0)
        << "an existing private key is never replaced";

    const auto privateText = privateFile.loadFileAsString().trim();
    const auto masked = runTool ({ "mask", path (publicFile), "SOLVANE feed key mask 1" });
    // Unmasking the masked output with the same label must give the public key that keygen wrote.
    EXPECT_EQ (tarn::online::loadMaskedRsaKey (masked.output.trim(), "SOLVANE feed key mask 1"),
               juce::RSAKey (publicFile.loadFileAsString().trim()));

    const auto feed = folder.getChildFile ("feed.json");
    const auto signedFile = folder.getChildFile ("signed.json");
    feed.replaceWithText (juce::String::fromUTF8 ("{\"product\": \"SOLVANE\", \"latest\": \"1.0.3\", \"notes\": [\"Gr\xc3\xb6\xc3\x9f" "er\"]}"));

    const auto signing = runTool ({ "sign", path (privateFile), path (feed), path (signedFile) });
    ASSERT_EQ (signing.exitCode, 0) << signing.output;
    EXPECT_EQ (runTool ({ "verify", path (signedFile), path (publicFile) }).exitCode, 0);
    EXPECT_TRUE (tarn::online::parseSignedJson (signedFile.loadFileAsString(), juce::RSAKey (publicFile.loadFileAsString().trim())).isObject());

    // Changing the version after signing must make verify exit with 1.
    signedFile.replaceWithText (signedFile.loadFileAsString().replace ("1.0.3", "9.9.9"));
    EXPECT_EQ (runTool ({ "verify", path (signedFile), path (publicFile) }).exitCode, 1);

    for (const auto& output : { made.output, masked.output, signing.output })
    {
        // Two probes: the private key text before its first comma, and its first 40 characters.
        EXPECT_FALSE (output.contains (privateText.upToFirstOccurrenceOf (",", false, false)));
        EXPECT_FALSE (output.contains (privateText.substring (0, 40)));
    }
}
