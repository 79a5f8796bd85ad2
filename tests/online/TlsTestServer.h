#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct ssl_st;

namespace solvane::test
{
// A certificate authority made for one test run and a server certificate it signed for
// 127.0.0.1. caFolder holds only that authority, in the two forms libcurl and OpenSSL read
// (a bundle named ca-certificates.crt and the hashed name).
class TestCertificates
{
public:
    explicit TestCertificates (const juce::File& folder);
    ~TestCertificates();

    juce::File caFolder;

    struct Material;
    std::unique_ptr<Material> material;
};

struct HttpResponse
{
    int status = 200;
    std::string body;
    int dripIntervalMs = 0;     // above 0: the body goes out one byte per interval
    bool endless = false;       // with a drip: keep sending until the client gives up (10 s at most)
};

struct HttpRequest
{
    std::string method, path, headers, body;
};

// An HTTPS server on 127.0.0.1 (a free port) answering each path with its set response
// (404 for others); one thread per connection, all ended when the server goes.
class TlsTestServer
{
public:
    explicit TlsTestServer (const TestCertificates& certificates);
    ~TlsTestServer();

    int port() const noexcept { return boundPort; }
    juce::URL url (const std::string& path) const;

    void respond (const std::string& path, HttpResponse response);
    std::vector<HttpRequest> requests() const;

private:
    void acceptLoop();
    void serve (int socket);
    std::optional<HttpRequest> readRequest (ssl_st* ssl) const;
    void sendResponse (ssl_st* ssl, const HttpResponse& response) const;
    HttpResponse responseFor (const std::string& path) const;

    struct Context;
    std::unique_ptr<Context> context;
    int listener = -1;
    int boundPort = 0;
    std::atomic<bool> stopping { false };
    mutable std::mutex mutex;
    std::map<std::string, HttpResponse> routes;
    std::vector<HttpRequest> received;
    std::vector<std::thread> connections;
    std::thread acceptor;
};
} // namespace solvane::test
