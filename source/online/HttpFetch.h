#pragma once

#include <juce_core/juce_core.h>

namespace tarn::online
{
// The most a response body may hold; an update feed is a few hundred bytes.
inline constexpr int maxResponseBytes = 64 * 1024;

// "SOLVANE/1.0.2 (Linux)": what every request says it is.
juce::String userAgentText();

// Fetches the address (POST with the body as JSON when there is one, else GET) and returns
// the response body; empty on any failure: no connection, a status other than 200 (0, no
// status reported, is accepted), a body over maxResponseBytes or not well-formed UTF-8, or
// the time-out reached.
// The time-out bounds the whole request, not only the connection, so a slow or endless
// server cannot hold the calling thread past it.
juce::String fetchText (const juce::URL& url, const juce::String& body, int timeoutMs);
} // namespace tarn::online
