#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace vandrel
{
// Limits for XML read from files the user or another program may have written.
struct XmlLimits
{
    juce::int64 maxBytes = 4 * 1024 * 1024;
    int maxDepth = 16;
};

// True when the text nests elements no deeper than the limit and holds no document type
// declaration (its entities could expand without bound or read other files).
bool isXmlWithinLimits (const juce::String& text, int maxDepth);

// Parses a file only when it is small enough and passes the check above, so a huge or
// hostile file is refused before the recursive parser ever sees it; null otherwise.
std::unique_ptr<juce::XmlElement> parseBoundedXml (const juce::File& file, const XmlLimits& limits = {});
} // namespace vandrel
