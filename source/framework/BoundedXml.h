#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

namespace vandrel
{
// Limits for XML read from files the user or another program may have written.
struct XmlLimits
{
    juce::int64 maxBytes = 4 * 1024 * 1024;
    int maxDepth = 16;
};

// True when the parser would nest elements no deeper than the limit and finish. Read as the
// parser reads it; anything that is not well-formed where the parser could lose its place
// ("<" inside a tag, "&" that starts no reference, an instruction inside an element) is
// refused, as is a document type declaration (its entities could expand without bound or
// read other files) and an attribute given twice in one tag (the parser keeps the first,
// a value tree made from it the last, so what is shown and what is saved back would differ).
bool isXmlWithinLimits (const juce::String& text, int maxDepth);

// The text of UTF-8 bytes (a byte-order mark skipped, the text ending at the first zero
// byte), or nothing when they are not well-formed UTF-8: JUCE's conversions read past the
// end of a truncated sequence. JUCE only ever sees a terminated copy.
std::optional<juce::String> textFromUtf8 (const void* data, size_t sizeInBytes);

// Parses a file only when it is small enough and passes the check above, so a huge or
// hostile file is refused before the recursive parser ever sees it; null otherwise.
std::unique_ptr<juce::XmlElement> parseBoundedXml (const juce::File& file, const XmlLimits& limits = {});

// The same for a host's state blob in JUCE's binary XML form (what
// juce::AudioProcessor::copyXmlToBinary writes): a shared project file is outside input too.
std::unique_ptr<juce::XmlElement> parseBoundedBinaryXml (const void* data, int sizeInBytes, const XmlLimits& limits = {});
} // namespace vandrel
