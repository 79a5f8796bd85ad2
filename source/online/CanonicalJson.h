#pragma once

#include <juce_core/juce_core.h>

// The one-line JSON text that a feed's signature covers. JUCE 7's writer escapes every
// character outside ASCII as \uXXXX, while the text the maker signs carries such characters
// as they are (UTF-8), so the feed is written by our own writer in that form: braces and
// brackets, members as "name": value, separators ", ", strings escaped as JUCE escapes
// them except that non-ASCII characters stay unescaped.
namespace tarn::online
{
juce::String canonicalJson (const juce::var& value);

// The feed object without its "sig" property, every other property in the feed's order.
juce::String canonicalJsonWithoutSig (const juce::var& feed);
} // namespace tarn::online
