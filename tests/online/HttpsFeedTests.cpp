// The update check against a real HTTPS server on 127.0.0.1. The server's certificate comes
// from a certificate authority the test makes; the product trusts only the system's CA
// folder, so the checks that need trust run in a child process with a private user and
// mount namespace whose /etc/ssl/certs holds only the test authority. Nothing a user can
// set (environment, settings) makes the plug-in trust it.
#include "FeedFixtures.h"
#include "ModalAlerts.h"
#include "TlsTestServer.h"
#include "XErrors.h"
#include "online/CanonicalJson.h"
#include "online/HttpFetch.h"
#include "online/UpdateChecker.h"
#include "online/UpdateTexts.h"
#include "framework/Settings.h"
#include "framework/SettingsValues.h"
#include "uikit/Dialogs.h"

#include "JucePrinters.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

using namespace tarn::online;
using namespace solvane::test;

namespace
{
// The parent stores its own mount namespace name in this variable before it starts the child, so
// the child can tell whether it has a namespace of its own.
constexpr const char* parentNamespaceVariable = "SOLVANE_TEST_PARENT_MOUNT_NAMESPACE";

juce::String mountNamespace()
{
    // /proc/self/ns/mnt links to a name for the process's mount namespace. Two processes in the
    // same namespace read the same name.
    return juce::File ("/proc/self/ns/mnt").getLinkedTarget().getFileName();
}

juce::File scratchFolder (const juce::String& name)
{
    // The folder lies under the test HOME and is emptied first, so each call starts from nothing.
    auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

juce::String findUnshare()
{
    // Only these fixed folders are searched, not PATH. An empty result means unshare was not found
    // in them.
    for (const auto& folder : { "/usr/bin", "/bin", "/usr/sbin", "/sbin" })
        if (juce::File (folder).getChildFile ("unshare").existsAsFile())
            return juce::File (folder).getChildFile ("unshare").getFullPathName();

    return {};
}

struct ChildRun
{
    bool started = false;
    int exitCode = -1;
    juce::String output;
};

ChildRun runInPrivateNamespace (const juce::StringArray& arguments)
{
    // --user with --map-root-user makes a user namespace in which the caller is root. That lets
    // --mount create a mount namespace without real privilege. -- ends unshare's own options.
    juce::StringArray command { findUnshare(), "--user", "--map-root-user", "--mount", "--" };
    command.addArray (arguments);

    juce::ChildProcess child;
    ChildRun run;
    run.started = child.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);

    if (run.started)
    {
        run.output = child.readAllProcessOutput();
        // The output is read to the end first. The child runs a whole set of tests, so the wait
        // allows up to 120 seconds.
        child.waitForProcessToFinish (120000);
        run.exitCode = (int) child.getExitCode();
    }

    return run;
}

// Inside the child: the test authority becomes the only trusted one, once per process, and
// only when this really is a private namespace (never the machine's own CA folder).
const TestCertificates& trustedCertificates()
{
    // These are statics, so the certificates and the mount are made once per child process and
    // shared by its three tests.
    static const TestCertificates certificates (scratchFolder ("tls"));
    static const bool mounted = [&]
    {
        const auto parent = juce::SystemStats::getEnvironmentVariable (parentNamespaceVariable, {});

        // An unset variable means the parent test did not start this process. An equal name means
        // unshare gave no new namespace. In either case the bind mount is never tried.
        if (parent.isEmpty() || parent == mountNamespace())
            return false;

        // MS_BIND lays the test CA folder over /etc/ssl/certs, and only inside this namespace.
        return ::mount (certificates.caFolder.getFullPathName().toRawUTF8(), "/etc/ssl/certs", nullptr, MS_BIND, nullptr) == 0;
    }();

    // Throwing makes each child test fail rather than run against the machine's own authorities.
    if (! mounted)
        throw std::runtime_error ("not in a private mount namespace");

    return certificates;
}

juce::String feedWithSig (const juce::String& json, const juce::String& sig)
{
    auto feed = juce::JSON::parse (json);
    feed.getDynamicObject()->setProperty ("sig", sig);
    return canonicalJson (feed);
}

juce::String timesModulus (const juce::String& signedText)
{
    juce::BigInteger sig, modulus;
    // The product is larger than the modulus. It is put into a feed whose content is otherwise the
    // same as the signed one.
    sig.parseString (juce::JSON::parse (signedText)["sig"].toString(), 16);
    modulus.parseString (testPublicKey().toString().fromFirstOccurrenceOf (",", false, false), 16);
    sig *= modulus;
    return feedWithSig (signedText, sig.toString (16));
}

struct FeedRow
{
    const char* name;
    HttpResponse response;
    // state is the expected UpdateChecker state. latest is the version the checker must report,
    // empty when there is none. downloadKey tells whether the alert must offer DOWNLOAD.
    int state;
    const char* latest;
    bool downloadKey;
};
} // namespace

TEST (UpdateFeedOverHttps, AServerWithAnUntrustedCertificateIsRefused)
{
    const TestCertificates certificates (scratchFolder ("untrusted"));
    TlsTestServer server (certificates);
    server.respond ("/feed.json", { 200, "{}" });

    // Without trust in the certificate the fetch returns empty text. The server logs no request,
    // because the TLS handshake fails before any HTTP is sent.
    EXPECT_EQ (fetchText (server.url ("/feed.json"), {}, 3000), juce::String());
    EXPECT_TRUE (server.requests().empty());
}

TEST (UpdateFeedOverHttps, FeedTableAndFetchRulesInAPrivateTrustNamespace)
{
    // A trial run of /bin/true shows whether unprivileged namespaces work before the real child is
    // started.
    if (findUnshare().isEmpty() || runInPrivateNamespace ({ "/bin/true" }).exitCode != 0)
        GTEST_SKIP() << "unprivileged user and mount namespaces are not available here";

    ::setenv (parentNamespaceVariable, mountNamespace().toRawUTF8(), 1);
    // The child is this same test program, filtered to the child tests.
    // --gtest_also_run_disabled_tests lets them run, and being disabled keeps them out of normal
    // runs, where the test authority is not trusted.
    const auto run = runInPrivateNamespace ({ juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                              "--gtest_filter=UpdateFeedOverHttpsChild.*",
                                              "--gtest_also_run_disabled_tests" });
    ::unsetenv (parentNamespaceVariable);

    ASSERT_TRUE (run.started);
    EXPECT_EQ (run.exitCode, 0) << run.output;
    // Checking the pass count makes sure all three child tests ran, not a filter that matched
    // none.
    EXPECT_TRUE (run.output.contains ("[  PASSED  ] 3 tests")) << run.output;
}

TEST (UpdateFeedOverHttpsChild, DISABLED_FeedTable)
{
    // The alerts open windows, and X errors from them must not end the child.
    ignoreXErrors();
    TlsTestServer server (trustedCertificates());
    FreshSettings settings;
    // The checker is made without an address and reads it from settings, so each row is fetched
    // from the local server.
    tarn::settings::storeValue (tarn::settings::keys::updateUrl, server.url ("/updates/solvane.json").toString (false));

    const auto newer = signedFeed (feedJson ("1.0.3"));
    const auto noSig = canonicalJsonWithoutSig (juce::JSON::parse (newer));
    // One megabyte of text, which makes the 1 MB body row fail.
    const auto hugeNote = juce::String::repeatedString ("x", 1024 * 1024);

    // A missing latest counts as up to date. A newer version with no https Linux link is still
    // reported as an update, but its alert offers no DOWNLOAD button.
    const FeedRow rows[] = {
        { "newer version", { 200, newer.toStdString() }, UpdateChecker::updateAvailable, "1.0.3", true },
        { "same version", { 200, signedFeed (feedJson ("1.0.2")).toStdString() }, UpdateChecker::upToDate, "", false },
        { "older version", { 200, signedFeed (feedJson ("1.0.1")).toStdString() }, UpdateChecker::upToDate, "", false },
        { "bad signature", { 200, newer.replace ("1.0.3", "1.0.9").toStdString() }, UpdateChecker::failed, "", false },
        { "signature 0", { 200, feedWithSig (newer, "0").toStdString() }, UpdateChecker::failed, "", false },
        { "signature times the modulus", { 200, timesModulus (newer).toStdString() }, UpdateChecker::failed, "", false },
        { "wrong product", { 200, signedFeed (feedJson ("1.0.3").replace ("\"SOLVANE\"", "\"solvane\"")).toStdString() }, UpdateChecker::failed, "", false },
        { "no sig", { 200, noSig.toStdString() }, UpdateChecker::failed, "", false },
        { "no product", { 200, signedFeed (R"({"latest": "1.0.3"})").toStdString() }, UpdateChecker::failed, "", false },
        { "no latest", { 200, signedFeed (R"({"product": "SOLVANE", "download": {"linux": "https://tarndsp.com/a"}})").toStdString() }, UpdateChecker::upToDate, "", false },
        { "no download link", { 200, signedFeed (R"({"product": "SOLVANE", "latest": "1.0.3", "download": {"win": "https://tarndsp.com/a.exe"}})").toStdString() }, UpdateChecker::updateAvailable, "1.0.3", false },
        { "plain http download link", { 200, signedFeed (feedJson ("1.0.3", "http://tarndsp.com/get")).toStdString() }, UpdateChecker::updateAvailable, "1.0.3", false },
        { "not JSON", { 200, "<html>SOLVANE</html>" }, UpdateChecker::failed, "", false },
        { "a body that is not UTF-8", { 200, newer.toStdString() + "\xe2\x82" }, UpdateChecker::failed, "", false },
        { "1 MB body", { 200, signedFeed (feedJson ("1.0.3").replace ("Smoother drive", hugeNote)).toStdString() }, UpdateChecker::failed, "", false },
        { "status 404", { 404, newer.toStdString() }, UpdateChecker::failed, "", false },
        { "status 500", { 500, newer.toStdString() }, UpdateChecker::failed, "", false },
        { "one byte a second", { 200, newer.toStdString(), 1000 }, UpdateChecker::failed, "", false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        server.respond ("/updates/solvane.json", row.response);
        // A new checker for each row keeps state from carrying over. It uses the real fetchText.
        UpdateChecker checker (fetchText, testPublicKey());

        const auto began = juce::Time::getMillisecondCounter();
        checker.run (true);
        // Every row, the slow one included, must finish within the fetch timeout plus 700 ms.
        EXPECT_LE (juce::Time::getMillisecondCounter() - began, (juce::uint32) UpdateChecker::fetchTimeoutMs + 700);

        EXPECT_EQ (checker.getState(), row.state);
        EXPECT_EQ (checker.getInfo().latest, juce::String (row.latest));

        juce::StringArray opened;
        // The opener lambda records each link it is given and reports success instead of opening
        // it.
        tarn::showUpdateAlert (nullptr, nullptr, checker.getInfo(), [&] (const juce::String& a) { opened.add (a); return true; });
        auto* alert = topAlert();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (buttonTexts (*alert).contains ("DOWNLOAD"), row.downloadKey);

        // Return presses the default button. Only when a DOWNLOAD button is present may that open
        // the feed's download link.
        pressKey (*alert, juce::KeyPress::returnKey);
        EXPECT_EQ (opened, row.downloadKey ? juce::StringArray ({ checker.getInfo().download }) : juce::StringArray());
        dismissAllAlerts();
    }

    const auto requests = server.requests();
    ASSERT_FALSE (requests.empty());
    EXPECT_EQ (requests.front().method, "GET");
    EXPECT_EQ (requests.front().path, "/updates/solvane.json");
    // The request log is checked once, on the first row's request: method, path and User-Agent.
    EXPECT_TRUE (juce::String (requests.front().headers).contains ("User-Agent: " + userAgentText()));
}

TEST (UpdateFeedOverHttpsChild, DISABLED_ABodyIsPostedAsJson)
{
    TlsTestServer server (trustedCertificates());
    server.respond ("/api", { 200, "accepted" });

    EXPECT_EQ (fetchText (server.url ("/api"), R"({"v": 1})", 3000), "accepted");

    // at(0) throws if the server logged no request, which fails the test instead of reading past
    // the end.
    const auto request = server.requests().at (0);
    EXPECT_EQ (request.method, "POST");
    EXPECT_EQ (request.body, R"({"v": 1})");
    EXPECT_TRUE (juce::String (request.headers).contains ("Content-Type: application/json"));
    // The user agent begins with the product name and the running version.
    EXPECT_TRUE (userAgentText().startsWith ("SOLVANE/1.0.2 ("));
}

// A server that keeps sending fast enough for libcurl's stall rule is ended by the deadline.
TEST (UpdateFeedOverHttpsChild, DISABLED_AnEndlessServerIsCutOffAtTheDeadline)
{
    TlsTestServer server (trustedCertificates());
    server.respond ("/endless", { 200, "{\"a\": 1}", 2, true });

    const auto began = juce::Time::getMillisecondCounter();
    EXPECT_EQ (fetchText (server.url ("/endless"), {}, 1500), juce::String());
    const auto took = juce::Time::getMillisecondCounter() - began;

    // The deadline is what ends the fetch; a sanitizer build on a loaded machine takes longer
    // to tear the transfer down after it (2680 ms seen in the address lane under a full run).
   #if defined (SOLVANE_SANITIZER_BUILD) && SOLVANE_SANITIZER_BUILD
    constexpr auto latest = 4000u;
   #else
    constexpr auto latest = 2200u;
   #endif

    // At least 1400 ms shows that the deadline, not an early error, ended the fetch.
    EXPECT_GE (took, 1400u);
    EXPECT_LE (took, latest);
}
