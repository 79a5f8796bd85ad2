#include "HttpFetch.h"

#include "UpdateInfo.h"
#include "framework/BoundedXml.h"
#include "framework/SystemInfo.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace tarn::online
{
namespace
{
constexpr int readChunkBytes = 4096;

// Cancels the stream from its own thread when the time is up: JUCE's own time-outs cover
// only the connection and a stalled transfer, not a server that keeps trickling bytes.
class Deadline
{
public:
    Deadline (juce::WebInputStream& streamToCancel, int timeoutMs)
        : stream (streamToCancel),
          watcher ([this, timeoutMs] { watch (timeoutMs); })
    {
    }

    ~Deadline()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }

        wake.notify_all();
        watcher.join();
    }

    bool passed() const noexcept { return expired.load(); }

private:
    void watch (int timeoutMs)
    {
        std::unique_lock<std::mutex> lock (mutex);

        if (! wake.wait_for (lock, std::chrono::milliseconds (timeoutMs), [this] { return done; }))
        {
            expired = true;
            stream.cancel();
        }
    }

    juce::WebInputStream& stream;
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::atomic<bool> expired { false };
    std::thread watcher;
};

juce::String requestHeaders (bool hasBody)
{
    auto headers = "User-Agent: " + userAgentText();

    if (hasBody)
        headers << "\r\nContent-Type: application/json";

    return headers;
}

// The body read in chunks up to the cap; nothing when it is longer or the read failed.
std::optional<juce::MemoryBlock> readBody (juce::WebInputStream& stream)
{
    juce::MemoryBlock body;
    char chunk[readChunkBytes];

    for (;;)
    {
        const auto got = stream.read (chunk, (int) sizeof (chunk));

        if (got <= 0)
            break;

        if (body.getSize() + (size_t) got > (size_t) maxResponseBytes)
            return std::nullopt;

        body.append (chunk, (size_t) got);
    }

    if (stream.isError())
        return std::nullopt;

    return body;
}
} // namespace

juce::String userAgentText()
{
    return juce::String (productName) + "/" + vandrel::versionText + " ("
           + juce::SystemStats::getOperatingSystemName() + ")";
}

juce::String fetchText (const juce::URL& url, const juce::String& body, int timeoutMs)
{
    const auto hasBody = body.isNotEmpty();
    const auto target = hasBody ? url.withPOSTData (juce::MemoryBlock (body.toRawUTF8(), body.getNumBytesAsUTF8()))
                                : url;

    juce::WebInputStream stream (target, hasBody);
    stream.withExtraHeaders (requestHeaders (hasBody)).withConnectionTimeout (timeoutMs);

    const Deadline deadline (stream, timeoutMs);

    if (! stream.connect (nullptr) || stream.isError())
        return {};

    const auto status = stream.getStatusCode();

    if (status != 0 && status != 200)
        return {};

    const auto received = readBody (stream);

    if (! received.has_value() || deadline.passed())
        return {};

    // The body is outside input: JUCE's own conversion reads past the end of a truncated
    // UTF-8 sequence, so a body that is not well-formed UTF-8 counts as no answer.
    return vandrel::textFromUtf8 (received->getData(), received->getSize()).value_or (juce::String());
}
} // namespace tarn::online
