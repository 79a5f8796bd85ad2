#include "TlsTestServer.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <stdexcept>

namespace solvane::test
{
namespace
{
// Deleters that free keys and certificates when their unique_ptr goes, including when require
// throws halfway through building them.
struct KeyFree { void operator() (EVP_PKEY* k) const { EVP_PKEY_free (k); } };
struct CertFree { void operator() (X509* c) const { X509_free (c); } };
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

// Turns any failed OpenSSL or socket step into an exception, so a broken fixture fails the test
// that built it.
void require (bool ok, const char* what)
{
    if (! ok)
        throw std::runtime_error (what);
}

// Builds the extension from OpenSSL's text form; the issuer goes into the context so that "keyid"
// can copy the authority's subject key identifier.
void addExtension (X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb (&ctx);
    X509V3_set_ctx (&ctx, issuer, cert, nullptr, nullptr, 0);
    auto* extension = X509V3_EXT_conf_nid (nullptr, &ctx, nid, value);
    require (extension != nullptr && X509_add_ext (cert, extension, -1) == 1, "certificate extension");
    X509_EXTENSION_free (extension);
}

// With no issuer the result is a self-signed authority; otherwise a leaf signed with issuerKey.
Cert makeCertificate (EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey, const char* commonName, long serial)
{
    Cert cert (X509_new());
    // X509 version numbers count from zero, so 2 means v3, which the extensions below need.
    X509_set_version (cert.get(), 2);
    ASN1_INTEGER_set (X509_get_serialNumber (cert.get()), serial);
    // Valid from an hour ago until a day from now, so small clock differences don't reject it.
    X509_gmtime_adj (X509_getm_notBefore (cert.get()), -3600);
    X509_gmtime_adj (X509_getm_notAfter (cert.get()), 24 * 3600);
    X509_set_pubkey (cert.get(), key);

    auto* name = X509_get_subject_name (cert.get());
    X509_NAME_add_entry_by_txt (name, "CN", MBSTRING_ASC, (const unsigned char*) commonName, -1, -1, 0);

    const auto isAuthority = issuer == nullptr;
    auto* signer = isAuthority ? cert.get() : issuer;
    X509_set_issuer_name (cert.get(), X509_get_subject_name (signer));

    if (isAuthority)
    {
        addExtension (cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension (cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        // The hash identifier written here is what the server certificate's "keyid" authority
        // extension refers to.
        addExtension (cert.get(), signer, NID_subject_key_identifier, "hash");
    }
    else
    {
        addExtension (cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension (cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        addExtension (cert.get(), signer, NID_ext_key_usage, "serverAuth");
        // A client connecting to the IP address checks it against this IP subject alternative
        // name.
        addExtension (cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1");
        addExtension (cert.get(), signer, NID_authority_key_identifier, "keyid");
    }

    // An authority signs with its own key, a leaf with the issuer's key.
    require (X509_sign (cert.get(), isAuthority ? key : issuerKey, EVP_sha256()) > 0, "signing a certificate");
    return cert;
}

void writePem (X509* cert, const juce::File& file)
{
    auto* out = std::fopen (file.getFullPathName().toRawUTF8(), "w");
    require (out != nullptr && PEM_write_X509 (out, cert) == 1, "writing a certificate");
    std::fclose (out);
}

// Sends in a single SSL_write and counts as sent only if every byte went; an empty string is sent
// without a call.
bool sendAll (SSL* ssl, const std::string& bytes)
{
    return bytes.empty() || SSL_write (ssl, bytes.data(), (int) bytes.size()) == (int) bytes.size();
}

// A missing header gives 0, so a request without a body is complete once its head ends; 15 is the
// length of "content-length:", e.g. "Content-Length: 12" gives 12.
int contentLength (const std::string& headers)
{
    const juce::String head (headers);
    const auto at = head.toLowerCase().indexOf ("content-length:");
    return at < 0 ? 0 : head.substring (at + 15).getIntValue();
}

// The socket's read time-out passed; the connection is still good.
bool isTimeout (SSL* ssl, int result)
{
    // Both cases come from the 200 ms SO_RCVTIMEO that serve sets; any other error or a closed
    // connection ends the read.
    const auto error = SSL_get_error (ssl, result);
    return error == SSL_ERROR_WANT_READ || (error == SSL_ERROR_SYSCALL && (errno == EAGAIN || errno == EWOULDBLOCK));
}

// Every status but 200 gets the reason "Error", e.g. 404 gives "HTTP/1.1 404 Error\r\n".
std::string statusLine (int status)
{
    return "HTTP/1.1 " + std::to_string (status) + (status == 200 ? " OK" : " Error") + "\r\n";
}
} // namespace

// Holds the OpenSSL objects so the header needs no OpenSSL types; the server reads the server key
// and certificate from it.
struct TestCertificates::Material
{
    Key authorityKey, serverKey;
    Cert authority, server;
};

TestCertificates::TestCertificates (const juce::File& folder)
    : caFolder (folder.getChildFile ("ca")),
      material (std::make_unique<Material>())
{
    // Two P-256 EC keys: one signs the authority, the other belongs to the server certificate.
    material->authorityKey.reset (EVP_EC_gen ("P-256"));
    material->serverKey.reset (EVP_EC_gen ("P-256"));
    require (material->authorityKey != nullptr && material->serverKey != nullptr, "making test keys");

    material->authority = makeCertificate (material->authorityKey.get(), nullptr, nullptr, "SOLVANE test authority", 1);
    material->server = makeCertificate (material->serverKey.get(), material->authority.get(),
                                        material->authorityKey.get(), "127.0.0.1", 2);

    // Emptied first so that the folder holds only this run's authority.
    caFolder.deleteRecursively();
    require (caFolder.createDirectory().wasOk(), "making the CA folder");

    char hashedName[32];
    // The second copy is named by the subject hash in eight hex digits plus ".0", the name OpenSSL
    // looks up in a certificate directory.
    std::snprintf (hashedName, sizeof (hashedName), "%08lx.0", X509_subject_name_hash (material->authority.get()));
    writePem (material->authority.get(), caFolder.getChildFile ("ca-certificates.crt"));
    writePem (material->authority.get(), caFolder.getChildFile (hashedName));
}

TestCertificates::~TestCertificates() = default;

struct TlsTestServer::Context
{
    SSL_CTX* ssl = nullptr;
    ~Context() { SSL_CTX_free (ssl); }
};

TlsTestServer::TlsTestServer (const TestCertificates& certificates)
    : context (std::make_unique<Context>())
{
    // A client that gives up mid-body must not end the test program.
    std::signal (SIGPIPE, SIG_IGN);

    context->ssl = SSL_CTX_new (TLS_server_method());
    require (context->ssl != nullptr
                 && SSL_CTX_use_certificate (context->ssl, certificates.material->server.get()) == 1
                 && SSL_CTX_use_PrivateKey (context->ssl, certificates.material->serverKey.get()) == 1,
             "server TLS context");

    // The zero-initialised address has port 0, so the kernel picks a free port, and getsockname
    // reads it back into boundPort.
    listener = ::socket (AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    socklen_t length = sizeof (address);
    require (listener >= 0
                 && ::bind (listener, (sockaddr*) &address, sizeof (address)) == 0
                 && ::listen (listener, 16) == 0
                 && ::getsockname (listener, (sockaddr*) &address, &length) == 0,
             "listening on 127.0.0.1");
    boundPort = ntohs (address.sin_port);

    // Started last because acceptLoop needs the listener and the TLS context set up above.
    acceptor = std::thread ([this] { acceptLoop(); });
}

// Setting stopping first ends the accept loop within one 50 ms poll. The acceptor is joined before
// connections because only it adds to that vector.
TlsTestServer::~TlsTestServer()
{
    stopping = true;
    acceptor.join();

    for (auto& connection : connections)
        connection.join();

    ::close (listener);
}

juce::URL TlsTestServer::url (const std::string& path) const
{
    return juce::URL ("https://127.0.0.1:" + juce::String (boundPort) + juce::String (path));
}

// Replaces any earlier response for the same path; the lock is needed because connection threads
// read routes at the same time.
void TlsTestServer::respond (const std::string& path, HttpResponse response)
{
    const std::lock_guard<std::mutex> lock (mutex);
    routes[path] = std::move (response);
}

// Returns a copy taken under the lock, so callers can read it while connections keep adding.
std::vector<HttpRequest> TlsTestServer::requests() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return received;
}

HttpResponse TlsTestServer::responseFor (const std::string& path) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    const auto found = routes.find (path);
    // An unset path gets 404 with body "not here".
    return found != routes.end() ? found->second : HttpResponse { 404, "not here" };
}

// The 50 ms poll timeout bounds how long the loop takes to notice stopping; while it runs it is
// the only thread touching connections.
void TlsTestServer::acceptLoop()
{
    while (! stopping)
    {
        pollfd waiting { listener, POLLIN, 0 };

        if (::poll (&waiting, 1, 50) <= 0)
            continue;

        const auto socket = ::accept (listener, nullptr, nullptr);

        if (socket >= 0)
            connections.emplace_back ([this, socket] { serve (socket); });
    }
}

void TlsTestServer::serve (int socket)
{
    // The 200 ms receive timeout makes SSL_read return often, so readRequest can notice stopping.
    timeval timeout { 0, 200 * 1000 };
    ::setsockopt (socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof (timeout));

    auto* ssl = SSL_new (context->ssl);
    SSL_set_fd (ssl, socket);

    // After a failed handshake no request is read and the connection is just freed and closed.
    if (SSL_accept (ssl) == 1)
    {
        if (const auto request = readRequest (ssl))
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                // Recorded before the answer goes out, so requests() shows it even when the client
                // gives up during the response.
                received.push_back (*request);
            }

            sendResponse (ssl, responseFor (request->path));
        }

        SSL_shutdown (ssl);
    }

    SSL_free (ssl);
    ::close (socket);
}

// Keeps appending until the head's blank line arrives and the body holds at least Content-Length
// bytes. For example, Content-Length: 5 with 3 body bytes read means another read.
std::optional<HttpRequest> TlsTestServer::readRequest (SSL* ssl) const
{
    std::string incoming;
    char buffer[4096];

    while (! stopping)
    {
        const auto headEnd = incoming.find ("\r\n\r\n");

        if (headEnd != std::string::npos)
        {
            HttpRequest request;
            request.headers = incoming.substr (0, headEnd);
            request.body = incoming.substr (headEnd + 4);

            if ((int) request.body.size() >= contentLength (request.headers))
            {
                // The method and path are the first two space-separated tokens of the request
                // line, e.g. "GET /feed.json HTTP/1.1".
                const auto firstLine = juce::StringArray::fromTokens (juce::String (request.headers).upToFirstOccurrenceOf ("\r\n", false, false), " ", {});
                request.method = firstLine[0].toStdString();
                request.path = firstLine[1].toStdString();
                return request;
            }
        }

        // A timeout loops back to check stopping; a close or real error gives up with no request.
        const auto got = SSL_read (ssl, buffer, (int) sizeof (buffer));

        if (got > 0)
            incoming.append (buffer, (size_t) got);
        else if (! isTimeout (ssl, got))
            return std::nullopt;
    }

    return std::nullopt;
}

void TlsTestServer::sendResponse (SSL* ssl, const HttpResponse& response) const
{
    // An endless body announces 100000000 bytes, so the client keeps waiting for more instead of
    // finishing.
    const auto announced = response.endless ? std::string ("100000000") : std::to_string (response.body.size());
    auto ok = sendAll (ssl, statusLine (response.status) + "Content-Type: application/json\r\nContent-Length: "
                                + announced + "\r\nConnection: close\r\n\r\n");

    // Without a drip interval the body goes out in one write.
    if (response.dripIntervalMs <= 0)
    {
        sendAll (ssl, response.body);
        return;
    }

    // An endless body still stops after a while, so a client without a deadline fails
    // its test instead of hanging it.
    const auto pattern = response.body.empty() ? std::string (" ") : response.body;
    // The ten-second limit is measured from when dripping starts.
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::seconds (10);

    // Stops on a failed write, on stopping, after ten seconds, or after body.size() bytes unless
    // the body is endless.
    for (size_t i = 0; ok && ! stopping && std::chrono::steady_clock::now() < giveUpAt
                       && (response.endless || i < response.body.size()); ++i)
    {
        // Byte i is pattern[i % size]; e.g. an endless body "{}" sends "{", "}", "{", … with one
        // interval between bytes, and an empty endless body sends spaces.
        ok = sendAll (ssl, pattern.substr (i % pattern.size(), 1));
        std::this_thread::sleep_for (std::chrono::milliseconds (response.dripIntervalMs));
    }
}
} // namespace solvane::test
